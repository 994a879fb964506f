// Commands of this module that are not built yet. Each answers as the finished command does
// without a session, and otherwise says that it is not available.

#include "connection/dsm/pending_nas_command.hpp"
#include "media/media_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> media_scan_folder(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "media_scan_folder");
}

boost::asio::awaitable<CommandResult> audio_scan_folder(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "audio_scan_folder");
}

} // namespace orvane
