// Commands of this module that are not built yet. Each answers as the finished command does
// without a session, and otherwise says that it is not available.

#include "connection/dsm/pending_nas_command.hpp"
#include "files/files_commands.hpp"

namespace orvane {

// The session goes on together with the command's own name, and the result is handed back
// unchanged.
boost::asio::awaitable<CommandResult> file_list_shares(SessionSlot session) {
    co_return co_await pending_nas_command(std::move(session), "file_list_shares");
}

// The request arrives as raw JSON in an unnamed parameter, so none of its fields is read or
// checked here.
boost::asio::awaitable<CommandResult> file_list(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "file_list");
}

boost::asio::awaitable<CommandResult> file_create_folder(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "file_create_folder");
}

boost::asio::awaitable<CommandResult> file_rename(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "file_rename");
}

// The paths stay in the unread JSON, and only the session and the name are passed on.
boost::asio::awaitable<CommandResult> file_delete(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "file_delete");
}

boost::asio::awaitable<CommandResult> file_download_url(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "file_download_url");
}

// A copy and a move get the same answer, as the flag that tells them apart is not read.
boost::asio::awaitable<CommandResult> file_copy_move(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "file_copy_move");
}

boost::asio::awaitable<CommandResult> file_share_link(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "file_share_link");
}

// The list is dropped unread, so an empty one is answered like a full one.
boost::asio::awaitable<CommandResult> file_get_info(SessionSlot session, std::vector<std::string>) {
    co_return co_await pending_nas_command(std::move(session), "file_get_info");
}

// The name is plain text that the compiler cannot check against the function.
boost::asio::awaitable<CommandResult> file_compress(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "file_compress");
}

} // namespace orvane
