#pragma once

// The answer of nas_login. Its members are written in the record's order, not sorted.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace orvane {

struct LoginResponse {
    bool success = false;
    std::optional<std::string> error;
    std::optional<std::int64_t> error_code;
    std::optional<std::string> host;
    std::optional<std::uint16_t> port;
    std::optional<bool> use_https;
    std::optional<std::string> model;
    std::optional<std::string> dsm_version;
    std::optional<std::string> serial;
    std::optional<std::string> hostname;
    std::optional<bool> is_admin;
    std::optional<std::string> did;
};

nlohmann::ordered_json to_json(const LoginResponse& response);

// The text for a DSM login error code; "Login failed" for codes without one of their own.
std::string login_error_text(std::int64_t code);

LoginResponse failed_login(std::string error);

// The answer for a login reply whose `success` is not true.
LoginResponse refused_login(const nlohmann::json& reply);

} // namespace orvane
