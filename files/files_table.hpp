/*
 * Ties each command function to the name the page calls it by and to the keys of its JSON
 * arguments, as an array built at compile time. A caller finds the row by name and runs it with
 * the arguments and the shared state. The slots for session, dialog and downloads come from that
 * state, so they have no key.
 */
#pragma once

#include "core/commands/command_entry.hpp"
#include "files/files_commands.hpp"

#include <array>

namespace orvane {

// file_list_shares has no key list because the session slot is its only parameter.
inline constexpr std::array files_commands{
    async_command<&file_list_shares>("file_list_shares"),
    async_command<&file_list>("file_list", {"request"}),
    async_command<&file_create_folder>("file_create_folder", {"request"}),
    async_command<&file_rename>("file_rename", {"request"}),
    async_command<&file_delete>("file_delete", {"request"}),
    async_command<&file_download_url>("file_download_url", {"path"}),
    async_command<&file_copy_move>("file_copy_move", {"request"}),
    async_command<&file_share_link>("file_share_link", {"path"}),
    async_command<&file_get_info>("file_get_info", {"paths"}),
    async_command<&file_compress>("file_compress", {"request"}),
    async_command<&file_task_status>("file_task_status", {"request"}),
    async_command<&file_task_stop>("file_task_stop", {"request"}),
    async_command<&file_download_save>("file_download_save", {"request"}),
    async_command<&file_download_status>("file_download_status", {"id"}),
    async_command<&file_download_cancel>("file_download_cancel", {"id"}),
};

} // namespace orvane
