#pragma once

// The answer of nas_login. Its members are written in the record's order, not sorted.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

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
    // On success: the pinned certificate that was accepted (none when it verified or over http).
    // On a refused certificate: its fingerprint, for the user to trust.
    std::optional<std::string> cert_fingerprint;
};

inline constexpr std::string_view certificate_not_trusted = "Certificate not trusted";
inline constexpr std::string_view certificate_changed =
    "Certificate changed: it does not match the trusted certificate";

nlohmann::ordered_json to_json(const LoginResponse& response);

// The text for a DSM login error code; "Login failed" for codes without one of their own.
std::string login_error_text(std::int64_t code);

LoginResponse failed_login(std::string error);

// The answer for a login reply whose `success` is not true.
LoginResponse refused_login(const nlohmann::json& reply);

} // namespace orvane
