// Commands of this module that are not built yet. Each answers as the finished command does
// without a session, and otherwise says that it is not available.

#include "core/pending_command.hpp"
#include "media/media_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> media_scan_folder(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "media_scan_folder");
}

boost::asio::awaitable<CommandResult> audio_scan_folder(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "audio_scan_folder");
}

boost::asio::awaitable<CommandResult> media_get_thumbnail_url(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "media_get_thumbnail_url");
}

boost::asio::awaitable<CommandResult> media_get_stream_url(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "media_get_stream_url");
}

boost::asio::awaitable<CommandResult> media_proxy_stream(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "media_proxy_stream");
}

boost::asio::awaitable<CommandResult> tmdb_search(std::string, std::optional<std::string>) {
    co_return not_available("tmdb_search");
}

} // namespace orvane
