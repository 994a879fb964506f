// Connection commands that are not built yet. Each one leaves this file when its own file lands.

#include "connection/connection_commands.hpp"
#include "core/pending_command.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> nas_discover() {
    co_return not_available("nas_discover");
}

boost::asio::awaitable<CommandResult> nas_login(AppState, LoginRequest) {
    co_return not_available("nas_login");
}

boost::asio::awaitable<CommandResult> nas_logout(AppState) {
    co_return not_available("nas_logout");
}

} // namespace orvane
