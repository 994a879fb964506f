// Commands of this module that are not built yet. Each answers as the finished command does
// without a session, and otherwise says that it is not available.

#include "core/pending_command.hpp"
#include "users/users_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> user_list(AppState state) {
    co_return co_await pending_nas_command(std::move(state), "user_list");
}

boost::asio::awaitable<CommandResult> user_get(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "user_get");
}

boost::asio::awaitable<CommandResult> user_quota(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "user_quota");
}

boost::asio::awaitable<CommandResult> user_create(AppState state, std::string, std::string,
                                                  std::string, std::string) {
    co_return co_await pending_nas_command(std::move(state), "user_create");
}

boost::asio::awaitable<CommandResult>
user_edit(AppState state, std::string, std::optional<std::string>, std::optional<std::string>) {
    co_return co_await pending_nas_command(std::move(state), "user_edit");
}

boost::asio::awaitable<CommandResult> user_delete(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "user_delete");
}

boost::asio::awaitable<CommandResult> user_set_enabled(AppState state, std::string, bool) {
    co_return co_await pending_nas_command(std::move(state), "user_set_enabled");
}

boost::asio::awaitable<CommandResult> group_list(AppState state) {
    co_return co_await pending_nas_command(std::move(state), "group_list");
}

boost::asio::awaitable<CommandResult> group_member_list(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "group_member_list");
}

boost::asio::awaitable<CommandResult> share_permissions_by_user(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "share_permissions_by_user");
}

boost::asio::awaitable<CommandResult> share_permission_set(AppState state, std::string, std::string,
                                                           std::string) {
    co_return co_await pending_nas_command(std::move(state), "share_permission_set");
}

boost::asio::awaitable<CommandResult> share_list(AppState state) {
    co_return co_await pending_nas_command(std::move(state), "share_list");
}

boost::asio::awaitable<CommandResult> app_priv_list(AppState state) {
    co_return co_await pending_nas_command(std::move(state), "app_priv_list");
}

boost::asio::awaitable<CommandResult> app_priv_rules_batch(AppState state,
                                                           std::vector<std::string>) {
    co_return co_await pending_nas_command(std::move(state), "app_priv_rules_batch");
}

boost::asio::awaitable<CommandResult> user_quota_dsm(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "user_quota_dsm");
}

boost::asio::awaitable<CommandResult> app_priv_set_rule(AppState state, std::string, std::string,
                                                        std::string) {
    co_return co_await pending_nas_command(std::move(state), "app_priv_set_rule");
}

boost::asio::awaitable<CommandResult> user_quota_set(AppState state, std::string, std::string,
                                                     std::uint64_t) {
    co_return co_await pending_nas_command(std::move(state), "user_quota_set");
}

} // namespace orvane
