// Commands of this module that are not built yet. Each answers as the finished command does
// without a session, and otherwise says that it is not available.

#include "connection/dsm/pending_nas_command.hpp"
#include "photos/photos_commands.hpp"

namespace orvane {

// The request is left unnamed and unread, so nothing in it can change the answer. Parameters are
// taken by value because a coroutine keeps its own copies; with references, the caller's objects
// could be gone by the time the awaitable runs.
boost::asio::awaitable<CommandResult> photo_list(SessionSlot session, nlohmann::json) {
    // The slot is moved since it is not needed again here. The text must be the command's own
    // name; it is the one part of the body that differs between these functions.
    co_return co_await pending_nas_command(std::move(session), "photo_list");
}

// An absent flag, true and false all get the same answer.
boost::asio::awaitable<CommandResult> photo_count(SessionSlot session, std::optional<bool>) {
    co_return co_await pending_nas_command(std::move(session), "photo_count");
}

boost::asio::awaitable<CommandResult> photo_search(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "photo_search");
}

boost::asio::awaitable<CommandResult> photo_list_albums(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "photo_list_albums");
}

// Takes a plain string where its neighbours take JSON; an empty name is not told apart from a
// usable one.
boost::asio::awaitable<CommandResult> photo_create_album(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "photo_create_album");
}

boost::asio::awaitable<CommandResult> photo_rename_album(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "photo_rename_album");
}

// The id is not looked at, so zero or a negative number is answered like any other.
boost::asio::awaitable<CommandResult> photo_delete_album(SessionSlot session, std::int64_t) {
    co_return co_await pending_nas_command(std::move(session), "photo_delete_album");
}

boost::asio::awaitable<CommandResult> photo_add_to_album(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "photo_add_to_album");
}

boost::asio::awaitable<CommandResult> photo_remove_from_album(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "photo_remove_from_album");
}

// The request is not passed on, so the helper cannot act on the items it names.
boost::asio::awaitable<CommandResult> photo_delete_items(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "photo_delete_items");
}

boost::asio::awaitable<CommandResult> photo_get_info(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "photo_get_info");
}

boost::asio::awaitable<CommandResult> photo_set_rating(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "photo_set_rating");
}

boost::asio::awaitable<CommandResult> photo_share_link(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "photo_share_link");
}

boost::asio::awaitable<CommandResult> photo_get_thumbnail(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "photo_get_thumbnail");
}

// No address is built here; the answer comes wholly from the helper.
boost::asio::awaitable<CommandResult> photo_download_url(SessionSlot session, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(session), "photo_download_url");
}

} // namespace orvane
