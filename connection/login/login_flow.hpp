#pragma once

// The work of nas_login, with the limits that tests shorten.

#include "connection/dsm/nas_session.hpp"
#include "connection/dsm/proxy_target.hpp"
#include "connection/http/http_client.hpp"
#include "connection/login/login_request.hpp"
#include "connection/login/login_response.hpp"

#include <boost/asio/awaitable.hpp>
#include <chrono>

namespace orvane {

struct LoginLimits {
    HttpClientOptions session_client;
    // How long the check whether a port speaks plain HTTP may take before a retry over http.
    std::chrono::milliseconds plain_http_probe_timeout = std::chrono::seconds(10);
};

LoginLimits default_login_limits();

// What a login writes: the session first, then the proxy target.
struct LoginSlots {
    SessionSlot session;
    ProxyTargetSlot proxy_target;
};

// Logs in on a session of its own and, on success, installs it in the session slot and points
// the media proxy at it. A failed login leaves both slots untouched.
boost::asio::awaitable<LoginResponse> log_in(LoginSlots slots, LoginRequest request,
                                             LoginLimits limits);

} // namespace orvane
