#pragma once

// The photo library of the personal and the shared space.

#include "core/app_state.hpp"
#include "core/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

boost::asio::awaitable<CommandResult> photo_list(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_count(AppState state, std::optional<bool> shared);
boost::asio::awaitable<CommandResult> photo_search(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_list_albums(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_create_album(AppState state, std::string name);
boost::asio::awaitable<CommandResult> photo_rename_album(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_delete_album(AppState state, std::int64_t id);
boost::asio::awaitable<CommandResult> photo_add_to_album(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_remove_from_album(AppState state,
                                                              nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_delete_items(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_get_info(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_set_rating(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_share_link(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_get_thumbnail(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_download_url(AppState state, nlohmann::json request);

} // namespace orvane
