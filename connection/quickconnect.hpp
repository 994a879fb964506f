#pragma once

// Turning a QuickConnect ID into an endpoint through the relay service.

#include "core/result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <string>

namespace orvane {

struct QuickConnectEndpoint {
    std::string host;
    std::uint16_t port = 0;
    bool use_https = true;
};

// `id` is the bare ID (normalize_quickconnect_id). Fails with a text that nas_login shows after
// "QuickConnect resolution failed: ".
boost::asio::awaitable<Result<QuickConnectEndpoint>> resolve_quickconnect(std::string id);

} // namespace orvane
