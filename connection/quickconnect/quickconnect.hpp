#pragma once

// Turning a QuickConnect ID into an endpoint through the relay service.

#include "core/base/result.hpp"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace orvane {

struct QuickConnectEndpoint {
    std::string host;
    std::uint16_t port = 0;
    bool use_https = true;

    bool operator==(const QuickConnectEndpoint&) const = default;
};

struct QuickConnectLimits {
    std::chrono::milliseconds server_info_timeout = std::chrono::seconds(10);
    std::chrono::milliseconds tunnel_timeout = std::chrono::seconds(15);
    std::chrono::milliseconds probe_timeout = std::chrono::seconds(4);
    // How long the resolver waits for the first probe that proves an endpoint.
    std::chrono::milliseconds probe_wait = std::chrono::seconds(8);
};

struct QuickConnectOptions {
    std::string global_host;  // "host" or "host:port"
    std::string control_host; // asked for a tunnel when the server information names none
    std::optional<std::string> relay_ca_bundle{}; // none: the system's roots
    QuickConnectLimits limits{};
};

// The relay hosts and CA bundle of the program's settings, with the usual limits.
QuickConnectOptions quickconnect_options_from_settings();

// `id` is the bare ID (normalize_quickconnect_id). Fails with a text that nas_login shows after
// "QuickConnect resolution failed: ". Probes still running when it returns finish on their own
// and their findings are dropped.
boost::asio::awaitable<Result<QuickConnectEndpoint>> resolve_quickconnect(std::string id);
boost::asio::awaitable<Result<QuickConnectEndpoint>>
resolve_quickconnect(std::string id, QuickConnectOptions options);

} // namespace orvane
