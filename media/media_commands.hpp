/*
 * Declares the media commands as coroutines that each answer a CommandResult. Parameters are taken
 * by value, so the coroutine frame holds its own copies across suspensions and a caller's
 * temporary strings may end before the work does.
 */
#pragma once

// Video and music scans, thumbnails, stream addresses, the proxy port and TMDB.

#include "connection/dsm/nas_session.hpp"
#include "core/commands/command_result.hpp"
#include "media/proxy/media_proxy.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Calling one only creates the awaitable; its body starts when that is awaited or spawned.
boost::asio::awaitable<CommandResult> get_proxy_port(ProxyPortSlot proxy_port);
boost::asio::awaitable<CommandResult> media_proxy_token();
boost::asio::awaitable<CommandResult> media_scan_folder(SessionSlot session,
                                                        std::string folder_path);
boost::asio::awaitable<CommandResult> audio_scan_folder(SessionSlot session,
                                                        std::string folder_path);
boost::asio::awaitable<CommandResult> media_get_thumbnail_url(SessionSlot session,
                                                              std::string path);
boost::asio::awaitable<CommandResult> media_get_stream_url(SessionSlot session, std::string path);
boost::asio::awaitable<CommandResult> media_proxy_stream(SessionSlot session, std::string path);
// An absent `year` (nullopt) is distinct from an empty string, so callers can leave it out
// explicitly.
boost::asio::awaitable<CommandResult> tmdb_search(std::string query,
                                                  std::optional<std::string> year);

} // namespace orvane
