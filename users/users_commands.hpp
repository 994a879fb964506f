/*
 * Declares the coroutines that administer accounts and access rights on the NAS. Each takes the
 * session slot first, then its own arguments, and reports through a CommandResult. A Boost.Asio
 * awaitable is lazy, so calling one of these runs nothing until the result is co_awaited or
 * spawned. Strings come by value, so the coroutine frame owns them and the caller's copies may go
 * away while it is suspended.
 */
#pragma once

// Local users, groups, quotas, shared-folder permissions and application privileges.

#include "connection/dsm/nas_session.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

boost::asio::awaitable<CommandResult> user_list(SessionSlot session);
boost::asio::awaitable<CommandResult> user_get(SessionSlot session, std::string name);
boost::asio::awaitable<CommandResult> user_quota(SessionSlot session, std::string name);
boost::asio::awaitable<CommandResult> user_create(SessionSlot session, std::string name,
                                                  std::string password, std::string email,
                                                  std::string description);
// An absent field and an empty one differ here: user_edit_params leaves the first out of the
// request and sends the second, so nullopt must not be flattened to "" on the way.
boost::asio::awaitable<CommandResult> user_edit(SessionSlot session, std::string name,
                                                std::optional<std::string> email,
                                                std::optional<std::string> description);
boost::asio::awaitable<CommandResult> user_delete(SessionSlot session, std::string name);
boost::asio::awaitable<CommandResult> user_set_enabled(SessionSlot session, std::string name,
                                                       bool enabled);
boost::asio::awaitable<CommandResult> group_list(SessionSlot session);
boost::asio::awaitable<CommandResult> group_member_list(SessionSlot session, std::string group);
boost::asio::awaitable<CommandResult> share_permissions_by_user(SessionSlot session,
                                                                std::string name);
// The permission stays text at this boundary; share_permission_named takes "ro" as read_only but
// refuses "RO", since the match is exact.
boost::asio::awaitable<CommandResult> share_permission_set(SessionSlot session,
                                                           std::string share_name,
                                                           std::string user_name, std::string perm);
boost::asio::awaitable<CommandResult> share_list(SessionSlot session);
boost::asio::awaitable<CommandResult> app_priv_list(SessionSlot session);
boost::asio::awaitable<CommandResult> app_priv_rules_batch(SessionSlot session,
                                                           std::vector<std::string> app_ids);
boost::asio::awaitable<CommandResult> user_quota_dsm(SessionSlot session, std::string name);
boost::asio::awaitable<CommandResult> app_priv_set_rule(SessionSlot session, std::string app_id,
                                                        std::string user_name, std::string action);
// The quota counts units of 1,048,576 bytes, so 5 becomes 5,242,880 in quota_bytes. The largest
// value that fits 64 bits is 17,592,186,044,415; one more is refused.
boost::asio::awaitable<CommandResult> user_quota_set(SessionSlot session, std::string user_name,
                                                     std::string volume, std::uint64_t quota_mb);

} // namespace orvane
