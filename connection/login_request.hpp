#pragma once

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
};

} // namespace orvane
