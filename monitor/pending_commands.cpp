// Commands of this module that are not built yet. Each answers as the finished command does
// without a session, and otherwise says that it is not available.

#include "connection/dsm/pending_nas_command.hpp"
#include "monitor/monitor_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> nas_get_logs(SessionSlot session,
                                                   std::optional<std::uint32_t>,
                                                   std::optional<std::uint32_t>,
                                                   std::optional<std::string>) {
    co_return co_await pending_nas_command(std::move(session), "nas_get_logs");
}

boost::asio::awaitable<CommandResult> nas_get_log_status(SessionSlot session) {
    co_return co_await pending_nas_command(std::move(session), "nas_get_log_status");
}

boost::asio::awaitable<CommandResult> nas_get_latest_logs(SessionSlot session) {
    co_return co_await pending_nas_command(std::move(session), "nas_get_latest_logs");
}

boost::asio::awaitable<CommandResult> nas_get_connections(SessionSlot session,
                                                          std::optional<std::uint32_t>,
                                                          std::optional<std::uint32_t>) {
    co_return co_await pending_nas_command(std::move(session), "nas_get_connections");
}

} // namespace orvane
