// Commands of this module that are not built yet. Each answers as the finished command does
// without a session, and otherwise says that it is not available.

#include "connection/dsm/pending_nas_command.hpp"
#include "users/users_commands.hpp"

namespace orvane {

// The commands here pass their slot and their own name as text to pending_nas_command and answer
// whatever it gives. Nothing ties that text to the function's name, so a rename has to change
// both.
boost::asio::awaitable<CommandResult> user_list(SessionSlot session) {
    co_return co_await pending_nas_command(std::move(session), "user_list");
}

// The unnamed parameter keeps the command's signature while its value is ignored, so an empty name
// gets the same answer as a real one.
boost::asio::awaitable<CommandResult> user_get(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "user_get");
}

boost::asio::awaitable<CommandResult> user_quota(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "user_quota");
}

// All four strings share one type, so the compiler will not notice swapped arguments, and this
// body reads none of them.
boost::asio::awaitable<CommandResult> user_create(SessionSlot session, std::string, std::string,
                                                  std::string, std::string) {
    co_return co_await pending_nas_command(std::move(session), "user_create");
}

// An absent optional and an empty string are different values to a caller, but make no difference
// here.
boost::asio::awaitable<CommandResult> user_edit(SessionSlot session, std::string,
                                                std::optional<std::string>,
                                                std::optional<std::string>) {
    co_return co_await pending_nas_command(std::move(session), "user_edit");
}

// The account name is dropped unread, so this body has nothing to delete by.
boost::asio::awaitable<CommandResult> user_delete(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "user_delete");
}

// Both values of the flag lead to the same answer.
boost::asio::awaitable<CommandResult> user_set_enabled(SessionSlot session, std::string, bool) {
    co_return co_await pending_nas_command(std::move(session), "user_set_enabled");
}

// The slot is taken by value and moved on, so the coroutine frame owns it even if the caller's own
// copy is gone before the awaitable is run.
boost::asio::awaitable<CommandResult> group_list(SessionSlot session) {
    co_return co_await pending_nas_command(std::move(session), "group_list");
}

boost::asio::awaitable<CommandResult> group_member_list(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "group_member_list");
}

boost::asio::awaitable<CommandResult> share_permissions_by_user(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "share_permissions_by_user");
}

// The permission text is not checked in this body, so an unknown permission is answered like a
// known one.
boost::asio::awaitable<CommandResult> share_permission_set(SessionSlot session, std::string,
                                                           std::string, std::string) {
    co_return co_await pending_nas_command(std::move(session), "share_permission_set");
}

boost::asio::awaitable<CommandResult> share_list(SessionSlot session) {
    co_return co_await pending_nas_command(std::move(session), "share_list");
}

boost::asio::awaitable<CommandResult> app_priv_list(SessionSlot session) {
    co_return co_await pending_nas_command(std::move(session), "app_priv_list");
}

// The list is not walked: one answer covers the whole call, whether it holds no ids or many.
boost::asio::awaitable<CommandResult> app_priv_rules_batch(SessionSlot session,
                                                           std::vector<std::string>) {
    co_return co_await pending_nas_command(std::move(session), "app_priv_rules_batch");
}

boost::asio::awaitable<CommandResult> user_quota_dsm(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "user_quota_dsm");
}

// The action is likewise passed over without being looked up.
boost::asio::awaitable<CommandResult> app_priv_set_rule(SessionSlot session, std::string,
                                                        std::string, std::string) {
    co_return co_await pending_nas_command(std::move(session), "app_priv_set_rule");
}

// The amount is neither converted nor range-checked here, so 0 and the largest 64-bit value are
// answered alike.
boost::asio::awaitable<CommandResult> user_quota_set(SessionSlot session, std::string, std::string,
                                                     std::uint64_t) {
    co_return co_await pending_nas_command(std::move(session), "user_quota_set");
}

} // namespace orvane
