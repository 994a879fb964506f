// Commands of this module that are not built yet. Each answers as the finished command does
// without a session, and otherwise says that it is not available.

#include "core/pending_command.hpp"
#include "photos/photos_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> photo_list(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "photo_list");
}

boost::asio::awaitable<CommandResult> photo_count(AppState state, std::optional<bool>) {
    co_return co_await pending_nas_command(std::move(state), "photo_count");
}

boost::asio::awaitable<CommandResult> photo_search(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "photo_search");
}

boost::asio::awaitable<CommandResult> photo_list_albums(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "photo_list_albums");
}

boost::asio::awaitable<CommandResult> photo_create_album(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "photo_create_album");
}

boost::asio::awaitable<CommandResult> photo_rename_album(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "photo_rename_album");
}

boost::asio::awaitable<CommandResult> photo_delete_album(AppState state, std::int64_t) {
    co_return co_await pending_nas_command(std::move(state), "photo_delete_album");
}

boost::asio::awaitable<CommandResult> photo_add_to_album(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "photo_add_to_album");
}

boost::asio::awaitable<CommandResult> photo_remove_from_album(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "photo_remove_from_album");
}

boost::asio::awaitable<CommandResult> photo_delete_items(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "photo_delete_items");
}

boost::asio::awaitable<CommandResult> photo_get_info(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "photo_get_info");
}

boost::asio::awaitable<CommandResult> photo_set_rating(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "photo_set_rating");
}

boost::asio::awaitable<CommandResult> photo_share_link(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "photo_share_link");
}

boost::asio::awaitable<CommandResult> photo_get_thumbnail(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "photo_get_thumbnail");
}

boost::asio::awaitable<CommandResult> photo_download_url(AppState state, nlohmann::json) {
    co_return co_await pending_nas_command(std::move(state), "photo_download_url");
}

} // namespace orvane
