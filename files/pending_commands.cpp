// Commands of this module that are not built yet. Each answers as the finished command does
// without a session, and otherwise says that it is not available.

#include "core/pending_command.hpp"
#include "files/files_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> file_list_shares(AppState state) {
    co_return co_await pending_nas_command(std::move(state), "file_list_shares");
}

boost::asio::awaitable<CommandResult> file_list(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "file_list");
}

boost::asio::awaitable<CommandResult> file_create_folder(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "file_create_folder");
}

boost::asio::awaitable<CommandResult> file_rename(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "file_rename");
}

boost::asio::awaitable<CommandResult> file_delete(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "file_delete");
}

boost::asio::awaitable<CommandResult> file_download_url(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "file_download_url");
}

boost::asio::awaitable<CommandResult> file_copy_move(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "file_copy_move");
}

boost::asio::awaitable<CommandResult> file_share_link(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "file_share_link");
}

boost::asio::awaitable<CommandResult> file_get_info(AppState state, std::vector<std::string>) {
    co_return co_await pending_nas_command(std::move(state), "file_get_info");
}

boost::asio::awaitable<CommandResult> file_compress(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "file_compress");
}

} // namespace orvane
