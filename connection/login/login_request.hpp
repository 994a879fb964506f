/*
 * Describes the argument of nas_login once, as a table that ties each JSON name to its member;
 * reading a request and building the example both work from that table, so a new member has to be
 * entered there to be read at all.
 */
#pragma once

#include "core/commands/arg_reader.hpp"

#include <optional>
#include <string>
#include <tuple>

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
    // The order counts for requests sent as an array: one with five elements gets a null appended,
    // which must land on cert_fingerprint, so that field stays sixth.
    static constexpr auto fields =
        std::tuple{field("address", &LoginRequest::address),
                   field("username", &LoginRequest::username),
                   field("password", &LoginRequest::password),
                   field("otp_code", &LoginRequest::otp_code),
                   field("device_id", &LoginRequest::device_id),
                   field("cert_fingerprint", &LoginRequest::cert_fingerprint)};
    static Result<LoginRequest> read(const nlohmann::json& value);
    static nlohmann::json example() { return record_example(fields); }
};

} // namespace orvane
