#pragma once

// Video and music scans, thumbnails, stream addresses, the proxy port and TMDB.

#include "core/app_state.hpp"
#include "core/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

boost::asio::awaitable<CommandResult> get_proxy_port(AppState state);
boost::asio::awaitable<CommandResult> media_scan_folder(AppState state, std::string folder_path);
boost::asio::awaitable<CommandResult> audio_scan_folder(AppState state, std::string folder_path);
boost::asio::awaitable<CommandResult> media_get_thumbnail_url(AppState state, std::string path);
boost::asio::awaitable<CommandResult> media_get_stream_url(AppState state, std::string path);
boost::asio::awaitable<CommandResult> media_proxy_stream(AppState state, std::string path);
boost::asio::awaitable<CommandResult> tmdb_search(std::string query,
                                                  std::optional<std::string> year);

} // namespace orvane
