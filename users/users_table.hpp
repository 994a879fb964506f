/*
 * Binds the users coroutines at compile time to the command names they are called by and to the
 * names of their arguments.
 */
#pragma once

#include "core/commands/command_entry.hpp"
#include "users/users_commands.hpp"

#include <array>

namespace orvane {

// Argument names pair with the function's parameters by position, after the session: in
// user_quota_set the third name, "quotaMb", belongs to quota_mb. Swapping two string parameters in
// a declaration without swapping the names here would still compile and would mix up their values.
// The array's size is deduced, so a new command needs just its own entry.
inline constexpr std::array users_commands{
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
};

} // namespace orvane
