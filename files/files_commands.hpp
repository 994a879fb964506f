#pragma once

// FileStation: shared folders, listings and file operations.

#include "connection/dsm/nas_session.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

boost::asio::awaitable<CommandResult> file_list_shares(SessionSlot session);
boost::asio::awaitable<CommandResult> file_list(SessionSlot session, nlohmann::json request);
boost::asio::awaitable<CommandResult> file_create_folder(SessionSlot session,
                                                         nlohmann::json request);
boost::asio::awaitable<CommandResult> file_rename(SessionSlot session, nlohmann::json request);
boost::asio::awaitable<CommandResult> file_delete(SessionSlot session, nlohmann::json request);
boost::asio::awaitable<CommandResult> file_download_url(SessionSlot session, std::string path);
boost::asio::awaitable<CommandResult> file_copy_move(SessionSlot session, nlohmann::json request);
boost::asio::awaitable<CommandResult> file_share_link(SessionSlot session, std::string path);
boost::asio::awaitable<CommandResult> file_get_info(SessionSlot session,
                                                    std::vector<std::string> paths);
boost::asio::awaitable<CommandResult> file_compress(SessionSlot session, nlohmann::json request);

} // namespace orvane
