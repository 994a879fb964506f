#pragma once

// DSM's reply envelope and the error codes the real API uses.

#include <nlohmann/json.hpp>

namespace orvane::fake_dsm {

namespace dsm_error {
inline constexpr int unknown = 100;
inline constexpr int missing_parameter = 101; // api, method or version missing
inline constexpr int no_such_api = 102;       // also an API asked on the wrong cgi
inline constexpr int no_such_method = 103;
inline constexpr int version_not_supported = 104;
inline constexpr int no_permission = 105;
inline constexpr int missing_argument = 114; // an API's own parameter missing
inline constexpr int invalid_session = 119;  // missing, unknown or expired sid, wrong SynoToken
inline constexpr int invalid_parameter = 120;

inline constexpr int wrong_credentials = 400;
inline constexpr int account_disabled = 401;
inline constexpr int session_refused = 402;
inline constexpr int two_step_code_required = 403;
inline constexpr int two_step_code_wrong = 404;
inline constexpr int two_step_setup_required = 406;
inline constexpr int auto_blocked = 407;

// Package installation: the package is not signed by a publisher the NAS's trust level allows.
inline constexpr int untrusted_package = 289;
} // namespace dsm_error

inline nlohmann::json dsm_success(nlohmann::json data = nlohmann::json::object()) {
    return {{"success", true}, {"data", std::move(data)}};
}

inline nlohmann::json dsm_failure(int code, nlohmann::json errors = nullptr) {
    nlohmann::json error{{"code", code}};
    if (!errors.is_null())
        error["errors"] = std::move(errors);
    return {{"success", false}, {"error", std::move(error)}};
}

} // namespace orvane::fake_dsm
