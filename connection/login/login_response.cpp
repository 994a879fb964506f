/*
 * Builds the failed answers of nas_login and writes any answer as JSON. For a refusal the code is
 * read from the DSM reply, turned into a text and kept beside it, while success stays false by
 * default. Members without a value are written as null, so the object has the same keys after a
 * success and a failure.
 */
#include "connection/login/login_response.hpp"

#include "connection/dsm/dsm_reply.hpp"

namespace orvane {

namespace {

template <class T> nlohmann::ordered_json or_null(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

} // namespace

nlohmann::ordered_json to_json(const LoginResponse& response) {
    // Plain nlohmann::json would sort the keys; ordered_json keeps the order of insertion, so the
    // sequence of these assignments is the sequence in the output.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["success"] = response.success;
    out["error"] = or_null(response.error);
    out["error_code"] = or_null(response.error_code);
    out["host"] = or_null(response.host);
    out["port"] = or_null(response.port);
    out["use_https"] = or_null(response.use_https);
    out["model"] = or_null(response.model);
    out["dsm_version"] = or_null(response.dsm_version);
    out["serial"] = or_null(response.serial);
    out["hostname"] = or_null(response.hostname);
    out["is_admin"] = or_null(response.is_admin);
    out["did"] = or_null(response.did);
    out["cert_fingerprint"] = or_null(response.cert_fingerprint);
    return out;
}

std::string login_error_text(std::int64_t code) {
    switch (code) {
    case 400:
        return "No such account or incorrect password";
    case 401:
        return "Account is disabled";
    case 402:
        return "Permission denied";
    // Both codes share one fixed marker instead of a sentence; only error_code still tells them
    // apart.
    case 403:
    case 406:
        return "2FA_REQUIRED";
    case 404:
        return "2-step verification failed";
    case 407:
        return "Max login attempts reached \u2014 try later";
    case 408:
        return "IP blocked \u2014 too many failed attempts";
    default:
        return "Login failed";
    }
}

LoginResponse failed_login(std::string error) {
    LoginResponse response;
    response.error = std::move(error);
    return response;
}

LoginResponse refused_login(const nlohmann::json& reply) {
    auto code = reply_error_code(reply);
    // A reply without a readable code gets the general text, and error_code is then written as
    // null.
    auto response = failed_login(code ? login_error_text(*code) : "Login failed");
    response.error_code = code;
    return response;
}

} // namespace orvane
