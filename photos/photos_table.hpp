/*
 * Binds the names under which the page calls the photo commands to their coroutines, in one
 * compile-time array. A caller finds a row by its name, then runs it with the JSON arguments and
 * the shared state.
 */
#pragma once

#include "core/commands/command_entry.hpp"
#include "photos/photos_commands.hpp"

#include <array>

namespace orvane {

// The braces name only the arguments that come from JSON; slots such as the session or the save
// dialog are taken from the shared state. So photo_download_save has four parameters but one key,
// and photo_thumbnail_login has none.
inline constexpr std::array photos_commands{
    async_command<&photo_list>("photo_list", {"request"}),
    async_command<&photo_count>("photo_count", {"shared"}),
    async_command<&photo_search>("photo_search", {"request"}),
    async_command<&photo_list_albums>("photo_list_albums", {"request"}),
    async_command<&photo_create_album>("photo_create_album", {"name"}),
    async_command<&photo_rename_album>("photo_rename_album", {"request"}),
    async_command<&photo_delete_album>("photo_delete_album", {"id"}),
    async_command<&photo_add_to_album>("photo_add_to_album", {"request"}),
    async_command<&photo_remove_from_album>("photo_remove_from_album", {"request"}),
    async_command<&photo_delete_items>("photo_delete_items", {"request"}),
    async_command<&photo_get_info>("photo_get_info", {"request"}),
    async_command<&photo_set_rating>("photo_set_rating", {"request"}),
    async_command<&photo_share_link>("photo_share_link", {"request"}),
    async_command<&photo_get_thumbnail>("photo_get_thumbnail", {"request"}),
    async_command<&photo_thumbnail_login>("photo_thumbnail_login"),
    async_command<&photo_download_url>("photo_download_url", {"request"}),
    async_command<&photo_download_save>("photo_download_save", {"request"}),
    async_command<&photo_download_status>("photo_download_status", {"id"}),
    async_command<&photo_download_cancel>("photo_download_cancel", {"id"}),
};

} // namespace orvane
