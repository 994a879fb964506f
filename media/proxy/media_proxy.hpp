#pragma once

#include "connection/dsm/proxy_target.hpp"
#include "core/base/async_lock.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <optional>

namespace orvane {

// The port the media proxy listens on, 0 until it has started (and for good when it could not).
using ProxyPortSlot = Slot<std::uint16_t>;

// The start task of the loopback media proxy: binds 127.0.0.1 on a port the system chooses,
// prints the start line on standard output, starts serving on a task of its own and then stores
// the port. When the listener cannot be opened it reports on standard error and ends; the port
// stays 0 and the rest of the program goes on.
boost::asio::awaitable<void> start_media_proxy(ProxyTargetSlot proxy_target,
                                               ProxyPortSlot proxy_port);

} // namespace orvane
