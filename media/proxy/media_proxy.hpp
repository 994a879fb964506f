#pragma once

#include "core/async_lock.hpp"
#include "media/proxy/proxy_target.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <optional>

namespace orvane {

// The start task of the loopback media proxy: binds 127.0.0.1 on a port the system chooses,
// prints the start line on standard output, starts serving on a task of its own and then stores
// the port. When the listener cannot be opened it reports on standard error and ends; the port
// stays 0 and the rest of the program goes on.
boost::asio::awaitable<void> start_media_proxy(Slot<std::optional<ProxyTarget>> proxy_target,
                                               Slot<std::uint16_t> proxy_port);

} // namespace orvane
