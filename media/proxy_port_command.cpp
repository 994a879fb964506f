/*
 * Copies the port out of its shared slot, holding the lock only that long.
 */
#include "media/media_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> get_proxy_port(ProxyPortSlot proxy_port) {
    std::uint16_t port = 0;
    {
        auto slot = co_await proxy_port->lock();
        port = *slot;
    }
    co_return answer(port);
}

} // namespace orvane
