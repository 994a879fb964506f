/*
 * Builds at compile time the table that ties each media command's name to the coroutine that
 * answers it and, for commands that take arguments, to the names of those arguments.
 */
#pragma once

#include "core/commands/command_entry.hpp"
#include "media/media_commands.hpp"

#include <array>

namespace orvane {

inline constexpr std::array media_commands{
    async_command<&get_proxy_port>("get_proxy_port"),
    async_command<&media_proxy_token>("media_proxy_token"),
    async_command<&media_scan_folder>("media_scan_folder", {"folderPath"}),
    async_command<&audio_scan_folder>("audio_scan_folder", {"folderPath"}),
    async_command<&media_get_thumbnail_url>("media_get_thumbnail_url", {"path"}),
    async_command<&media_get_stream_url>("media_get_stream_url", {"path"}),
    async_command<&media_proxy_stream>("media_proxy_stream", {"path"}),
    async_command<&tmdb_search>("tmdb_search", {"query", "year"}),
};

} // namespace orvane
