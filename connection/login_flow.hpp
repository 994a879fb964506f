#pragma once

// The work of nas_login, with the limits that tests shorten.

#include "connection/http_client.hpp"
#include "connection/login_request.hpp"
#include "connection/login_response.hpp"
#include "core/app_state.hpp"

#include <boost/asio/awaitable.hpp>
#include <chrono>

namespace orvane {

struct LoginLimits {
    HttpClientOptions session_client;
    // How long the check whether a port speaks plain HTTP may take before a retry over http.
    std::chrono::milliseconds plain_http_probe_timeout = std::chrono::seconds(10);
};

LoginLimits default_login_limits();

// Logs in on a session of its own and, on success, installs it in `state` and points the
// media proxy at it. A failed login leaves `state` untouched.
boost::asio::awaitable<LoginResponse> log_in(AppState state, LoginRequest request,
                                             LoginLimits limits);

} // namespace orvane
