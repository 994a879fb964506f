#pragma once

// Local users, groups, quotas, shared-folder permissions and application privileges.

#include "core/app_state.hpp"
#include "core/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

boost::asio::awaitable<CommandResult> user_list(AppState state);
boost::asio::awaitable<CommandResult> user_get(AppState state, std::string name);
boost::asio::awaitable<CommandResult> user_quota(AppState state, std::string name);
boost::asio::awaitable<CommandResult> user_create(AppState state, std::string name,
                                                  std::string password, std::string email,
                                                  std::string description);
boost::asio::awaitable<CommandResult> user_edit(AppState state, std::string name,
                                                std::optional<std::string> email,
                                                std::optional<std::string> description);
boost::asio::awaitable<CommandResult> user_delete(AppState state, std::string name);
boost::asio::awaitable<CommandResult> user_set_enabled(AppState state, std::string name,
                                                       bool enabled);
boost::asio::awaitable<CommandResult> group_list(AppState state);
boost::asio::awaitable<CommandResult> group_member_list(AppState state, std::string group);
boost::asio::awaitable<CommandResult> share_permissions_by_user(AppState state, std::string name);
boost::asio::awaitable<CommandResult> share_permission_set(AppState state, std::string share_name,
                                                           std::string user_name, std::string perm);
boost::asio::awaitable<CommandResult> share_list(AppState state);
boost::asio::awaitable<CommandResult> app_priv_list(AppState state);
boost::asio::awaitable<CommandResult> app_priv_rules_batch(AppState state,
                                                           std::vector<std::string> app_ids);
boost::asio::awaitable<CommandResult> user_quota_dsm(AppState state, std::string name);
boost::asio::awaitable<CommandResult> app_priv_set_rule(AppState state, std::string app_id,
                                                        std::string user_name, std::string action);
boost::asio::awaitable<CommandResult> user_quota_set(AppState state, std::string user_name,
                                                     std::string volume, std::uint64_t quota_mb);

} // namespace orvane
