#pragma once

// FileStation: shared folders, listings and file operations.

#include "core/app_state.hpp"
#include "core/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

boost::asio::awaitable<CommandResult> file_list_shares(AppState state);
boost::asio::awaitable<CommandResult> file_list(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> file_create_folder(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> file_rename(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> file_delete(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> file_download_url(AppState state, std::string path);
boost::asio::awaitable<CommandResult> file_copy_move(AppState state, nlohmann::json request);
boost::asio::awaitable<CommandResult> file_share_link(AppState state, std::string path);
boost::asio::awaitable<CommandResult> file_get_info(AppState state, std::vector<std::string> paths);
boost::asio::awaitable<CommandResult> file_compress(AppState state, nlohmann::json request);

} // namespace orvane
