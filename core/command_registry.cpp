/*
 * Keeps the fixed table of commands and finds its rows by name. The table is checked while
 * compiling for its size, its name lengths and repeated names. A lookup first turns away names of
 * an impossible length, then asks a hash index that is built on first use. The index holds views
 * and pointers into the table, which is constant and lives as long as the program, so what it
 * returns stays valid.
 */
#include "core/command_registry.hpp"

#include "connection/connection_commands.hpp"
#include "core/command_entry.hpp"
#include "files/files_commands.hpp"
#include "media/media_commands.hpp"
#include "monitor/monitor_commands.hpp"
#include "packages/packages_commands.hpp"
#include "photos/photos_commands.hpp"
#include "users/users_commands.hpp"

#include <array>
#include <unordered_map>

namespace orvane {

namespace {

// Every command the page can call. The order has no effect on lookup.
constexpr std::array commands{
    // NAS connection
    async_command<&nas_discover>("nas_discover"),
    async_command<&nas_login>("nas_login", {"request"}),
    async_command<&nas_logout>("nas_logout"),
    sync_command<&secure_save>("secure_save", {"userUid", "key", "data"}),
    sync_command<&secure_load>("secure_load", {"userUid", "key"}),
    sync_command<&secure_delete>("secure_delete", {"userUid", "key"}),
    // System monitor
    async_command<&nas_get_logs>("nas_get_logs", {"offset", "limit", "logtype"}),
    async_command<&nas_get_log_status>("nas_get_log_status"),
    async_command<&nas_get_latest_logs>("nas_get_latest_logs"),
    async_command<&nas_get_connections>("nas_get_connections", {"offset", "limit"}),
    async_command<&nas_get_system_info>("nas_get_system_info"),
    // File manager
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
    // Media center
    async_command<&get_proxy_port>("get_proxy_port"),
    async_command<&media_scan_folder>("media_scan_folder", {"folderPath"}),
    async_command<&audio_scan_folder>("audio_scan_folder", {"folderPath"}),
    async_command<&media_get_thumbnail_url>("media_get_thumbnail_url", {"path"}),
    async_command<&media_get_stream_url>("media_get_stream_url", {"path"}),
    async_command<&media_proxy_stream>("media_proxy_stream", {"path"}),
    async_command<&tmdb_search>("tmdb_search", {"query", "year"}),
    // Photo library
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
    async_command<&photo_download_url>("photo_download_url", {"request"}),
    // User administration
    async_command<&user_list>("user_list"),
    async_command<&user_get>("user_get", {"name"}),
    async_command<&user_quota>("user_quota", {"name"}),
    async_command<&user_create>("user_create", {"name", "password", "email", "description"}),
    async_command<&user_edit>("user_edit", {"name", "email", "description"}),
    async_command<&user_delete>("user_delete", {"name"}),
    async_command<&user_set_enabled>("user_set_enabled", {"name", "enabled"}),
    async_command<&group_list>("group_list"),
    async_command<&group_member_list>("group_member_list", {"group"}),
    async_command<&share_permissions_by_user>("share_permissions_by_user", {"name"}),
    async_command<&share_permission_set>("share_permission_set", {"shareName", "userName", "perm"}),
    async_command<&share_list>("share_list"),
    async_command<&app_priv_list>("app_priv_list"),
    async_command<&app_priv_rules_batch>("app_priv_rules_batch", {"appIds"}),
    async_command<&user_quota_dsm>("user_quota_dsm", {"name"}),
    async_command<&app_priv_set_rule>("app_priv_set_rule", {"appId", "userName", "action"}),
    async_command<&user_quota_set>("user_quota_set", {"userName", "volume", "quotaMb"}),
    // Packages and containers
    async_command<&package_uninstall>("package_uninstall", {"id"}),
    async_command<&package_start>("package_start", {"id"}),
    async_command<&package_stop>("package_stop", {"id"}),
    async_command<&package_list_installed>("package_list_installed"),
    async_command<&package_list_server>("package_list_server"),
    async_command<&package_install>("package_install", {"id", "url", "volume", "size", "checksum"}),
    async_command<&docker_list>("docker_list"),
    async_command<&docker_get_container>("docker_get_container", {"name"}),
    async_command<&docker_start>("docker_start", {"name"}),
    async_command<&docker_stop>("docker_stop", {"name"}),
    async_command<&docker_restart>("docker_restart", {"name"}),
    async_command<&docker_get_resource>("docker_get_resource"),
};

// The array takes its size from the rows, so this number has to be changed with each row added or
// removed. A row lost by accident, for instance in a merge, then stops the build.
static_assert(commands.size() == 72);

// find_command refuses names outside these two lengths before it looks at the index. A row with a
// shorter or longer name would exist in the table and yet never be found, so such a row is
// rejected here. When a new name does not fit, the length limits have to move with it.
consteval bool names_fit_the_quick_refusal() {
    for (const auto& entry : commands) {
        if (entry.name.size() < shortest_command_name || entry.name.size() > longest_command_name)
            return false;
    }
    return true;
}
static_assert(names_fit_the_quick_refusal());

// Building the index with emplace keeps the first row of a given name and silently ignores a later
// one, whose handler could then not be reached by name. This check turns that into a build error.
consteval bool names_are_unique() {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // Starting at i + 1 keeps a row from being compared with itself and visits each pair once:
        // 72 rows make 72 * 71 / 2 = 2556 comparisons, all done by the compiler.
        for (std::size_t j = i + 1; j < commands.size(); ++j) {
            if (commands[i].name == commands[j].name)
                return false;
        }
    }
    return true;
}
static_assert(names_are_unique());

// The map is filled by the first call, and the language guarantees that this happens once even
// when several threads arrive together. Afterwards it is only read, so lookups need no lock.
const std::unordered_map<std::string_view, const CommandEntry*>& index_by_name() {
    static const auto index = [] {
        std::unordered_map<std::string_view, const CommandEntry*> built;
        // The loop variable must be a reference. With a copy, the stored address would be that of
        // a local object that is gone after each turn.
        for (const auto& entry : commands)
            built.emplace(entry.name, &entry);
        return built;
    }();
    return index;
}

} // namespace

// The span covers the table itself, in the order the rows are written, and copies nothing.
std::span<const CommandEntry> command_table() {
    return commands;
}

// The key span handed over points into `entry` itself, so pass a row of the table and not a
// short-lived copy.
CommandInfo describe(const CommandEntry& entry) {
    return CommandInfo{entry.name, entry.kind, entry.argument_keys()};
}

// Returns null for an unknown name. A match is exact, including case. The row belongs to the
// table, so the caller must not delete it and may keep the pointer.
const CommandEntry* find_command(std::string_view name) {
    // Both limits are themselves allowed lengths. Names that cannot match are refused here without
    // being hashed, however long they are, and without causing the index to be built.
    if (name.size() < shortest_command_name || name.size() > longest_command_name)
        return nullptr;
    const auto& index = index_by_name();
    auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

} // namespace orvane
