#pragma once

// The photo library of the personal and the shared space.

#include "connection/dsm/nas_session.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

boost::asio::awaitable<CommandResult> photo_list(SessionSlot session, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_count(SessionSlot session, std::optional<bool> shared);
boost::asio::awaitable<CommandResult> photo_search(SessionSlot session, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_list_albums(SessionSlot session,
                                                        nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_create_album(SessionSlot session, std::string name);
boost::asio::awaitable<CommandResult> photo_rename_album(SessionSlot session,
                                                         nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_delete_album(SessionSlot session, std::int64_t id);
boost::asio::awaitable<CommandResult> photo_add_to_album(SessionSlot session,
                                                         nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_remove_from_album(SessionSlot session,
                                                              nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_delete_items(SessionSlot session,
                                                         nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_get_info(SessionSlot session, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_set_rating(SessionSlot session, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_share_link(SessionSlot session, nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_get_thumbnail(SessionSlot session,
                                                          nlohmann::json request);
boost::asio::awaitable<CommandResult> photo_download_url(SessionSlot session,
                                                         nlohmann::json request);

} // namespace orvane
