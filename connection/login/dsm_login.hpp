#pragma once

// Logging a session in to DSM.

#include "connection/dsm/dsm_request.hpp"

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct LoginCredentials {
    std::string username;
    std::string password;
    std::optional<std::string> otp_code;  // empty counts as none
    std::optional<std::string> device_id; // empty counts as none
};

inline constexpr std::string_view device_name = "Orvane Desktop";

// The parameters of the SYNO.API.Auth login.
DsmParams login_params(std::string_view session_name, std::string_view version,
                       const LoginCredentials& credentials);

// The login on auth.cgi. The parameters travel in a POST body, never in the address, so the
// password appears in no URL. An accepted login stores sid, token and session name in
// `session`; a refused one leaves it as it was. Writes one console line about the outcome
// (none when no reply came).
boost::asio::awaitable<DsmExchange> dsm_login(NasSession& session, std::string_view session_name,
                                              std::string_view version,
                                              const LoginCredentials& credentials);

// The login that nas_login tries first: session "Core", version 7.
boost::asio::awaitable<DsmExchange> login_core(NasSession& session,
                                               const LoginCredentials& credentials);

} // namespace orvane
