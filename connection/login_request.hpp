#pragma once

#include "core/arg_reader.hpp"

#include <optional>
#include <string>

namespace orvane {

// The argument `request` of nas_login.
struct LoginRequest {
    std::string address;
    std::string username;
    std::string password;
    std::optional<std::string> otp_code;
    std::optional<std::string> device_id;
    // The certificate the user trusted before; none on first use.
    std::optional<std::string> cert_fingerprint{};
};

template <> struct ArgReader<LoginRequest> {
    static Result<LoginRequest> read(const nlohmann::json& value);
};

} // namespace orvane
