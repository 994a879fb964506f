#pragma once

// The photo library of the personal and the shared space.

#include "connection/dsm/nas_session.hpp"
#include "connection/dsm/proxy_target.hpp"
#include "connection/dsm/saved_downloads.hpp"
#include "core/commands/command_result.hpp"
#include "photos/photo_requests.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <string>

namespace orvane {

// Browsing (photo_browse.cpp)
boost::asio::awaitable<CommandResult> photo_list(SessionSlot session, PhotoListRequest request);
boost::asio::awaitable<CommandResult> photo_count(SessionSlot session, std::optional<bool> shared);
boost::asio::awaitable<CommandResult> photo_search(SessionSlot session, PhotoSearchRequest request);
boost::asio::awaitable<CommandResult> photo_list_albums(SessionSlot session,
                                                        PhotoAlbumsRequest request);

// Albums of the personal space (photo_albums.cpp)
boost::asio::awaitable<CommandResult> photo_create_album(SessionSlot session, std::string name);
boost::asio::awaitable<CommandResult> photo_rename_album(SessionSlot session,
                                                         PhotoAlbumNameRequest request);
boost::asio::awaitable<CommandResult> photo_delete_album(SessionSlot session, std::int64_t id);
boost::asio::awaitable<CommandResult> photo_add_to_album(SessionSlot session,
                                                         PhotoAlbumItemsRequest request);
boost::asio::awaitable<CommandResult> photo_remove_from_album(SessionSlot session,
                                                              PhotoAlbumItemsRequest request);

// Items (photo_items.cpp)
boost::asio::awaitable<CommandResult> photo_delete_items(SessionSlot session,
                                                         PhotoItemsRequest request);
boost::asio::awaitable<CommandResult> photo_get_info(SessionSlot session,
                                                     PhotoItemsRequest request);
boost::asio::awaitable<CommandResult> photo_set_rating(SessionSlot session,
                                                       PhotoRatingRequest request);
boost::asio::awaitable<CommandResult> photo_share_link(SessionSlot session,
                                                       PhotoItemsRequest request);

// Pictures and downloads (photo_thumbnail.cpp, photo_download_url.cpp)
boost::asio::awaitable<CommandResult> photo_get_thumbnail(SessionSlot session,
                                                          PhotoThumbnailRequest request);
// The number of the current login for the media proxy's thumbnail addresses
// (photo_thumbnail_login.cpp).
boost::asio::awaitable<CommandResult> photo_thumbnail_login(ProxyTargetSlot proxy_target);
boost::asio::awaitable<CommandResult> photo_download_url(SessionSlot session,
                                                         PhotoItemsRequest request);

// Saving items to a local file (photo_download_save.cpp): the shell's save dialog picks the file
// ({"id", "file"}, or null when the user cancels), then the download runs in the background,
// followed and ended by id.
boost::asio::awaitable<CommandResult> photo_download_save(SessionSlot session,
                                                          SaveDialogSlot dialog,
                                                          FileDownloadsSlot downloads,
                                                          PhotoDownloadRequest request);
boost::asio::awaitable<CommandResult> photo_download_status(FileDownloadsSlot downloads,
                                                            std::uint32_t id);
boost::asio::awaitable<CommandResult> photo_download_cancel(FileDownloadsSlot downloads,
                                                            std::uint32_t id);

} // namespace orvane
