/*
 * Fills a LoginRequest from the JSON argument of nas_login by pairing keys with members, so a
 * member added to the struct needs its pair here too.
 */
#include "connection/login_request.hpp"

namespace orvane {

Result<LoginRequest> ArgReader<LoginRequest>::read(const nlohmann::json& value) {
    return read_record<LoginRequest>(
        value, "LoginRequest", field("address", &LoginRequest::address),
        field("username", &LoginRequest::username), field("password", &LoginRequest::password),
        field("otp_code", &LoginRequest::otp_code), field("device_id", &LoginRequest::device_id),
        field("cert_fingerprint", &LoginRequest::cert_fingerprint));
}

} // namespace orvane
