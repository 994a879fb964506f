#include "media/media_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> get_proxy_port(AppState state) {
    std::uint16_t port = 0;
    {
        auto slot = co_await state.proxy_port->lock();
        port = *slot;
    }
    co_return answer(port);
}

} // namespace orvane
