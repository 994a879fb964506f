// A user's permission on the shared folders, quota on a volume and privilege on an application,
// read and changed through compound requests and answered reduced. A permission or action the
// NAS does not know is refused here rather than sent as something else.

#include "users/compound_reply.hpp"
#include "users/nas_call.hpp"
#include "users/user_requests.hpp"
#include "users/users_commands.hpp"

namespace orvane {

namespace {

nlohmann::json keep_data(const nlohmann::json& reply) {
    return reduce_compound_reply(reply, CompoundData::kept);
}

nlohmann::json drop_data(const nlohmann::json& reply) {
    return reduce_compound_reply(reply, CompoundData::dropped);
}

// Wraps a single request in the list form that a compound call takes, which also converts it to a
// successful CompoundRequests.
CompoundRequests one(nlohmann::json request) {
    return std::vector<nlohmann::json>{std::move(request)};
}

} // namespace

boost::asio::awaitable<CommandResult> share_permissions_by_user(SessionSlot session,
                                                                std::string name) {
    // The lambda captures by reference, which holds because this coroutine's frame stays alive
    // while it awaits the answer. It moves `name` out, so it may run only once, and
    // answer_compound_request calls it at most once.
    auto build = [&] { return one(permission_list_request(std::move(name))); };
    co_return co_await answer_compound_request(std::move(session), build, keep_data);
}

boost::asio::awaitable<CommandResult> share_permission_set(SessionSlot session,
                                                           std::string share_name,
                                                           std::string user_name,
                                                           std::string perm) {
    auto build = [&]() -> CompoundRequests {
        // The check sits inside `build`, so without a session the caller hears that it is not
        // connected, even when `perm` is also unknown. The names are moved only after the check
        // has passed.
        auto permission = share_permission_named(perm);
        if (!permission)
            return std::move(permission).take_error();
        return one(
            permission_set_request(std::move(share_name), std::move(user_name), *permission));
    };
    co_return co_await answer_compound_request(std::move(session), build, drop_data);
}

boost::asio::awaitable<CommandResult> user_quota_set(SessionSlot session, std::string user_name,
                                                     std::string volume, std::uint64_t quota_mb) {
    auto build = [&]() -> CompoundRequests {
        // A megabyte count that quota_bytes refuses ends the command with that error, before any
        // request is built.
        auto bytes = quota_bytes(quota_mb);
        if (!bytes)
            return std::move(bytes).take_error();
        return one(quota_set_request(std::move(user_name), std::move(volume), *bytes));
    };
    co_return co_await answer_compound_request(std::move(session), build, drop_data);
}

boost::asio::awaitable<CommandResult> app_priv_rules_batch(SessionSlot session,
                                                           std::vector<std::string> app_ids) {
    auto build = [&]() -> CompoundRequests {
        std::vector<nlohmann::json> requests;
        requests.reserve(app_ids.size());
        // Requests are made in the order of `app_ids`, because results are matched to ids by
        // position: for {"a", "b"}, results[1] is read as the answer for "b". Repeated ids are
        // sent repeatedly.
        for (const auto& id : app_ids)
            requests.push_back(rule_list_request(id));
        return requests;
    };
    // The ids are needed again once the reply is in, so `build` only reads them and must not move
    // them out.
    auto reduce = [&](const nlohmann::json& reply) { return reduce_rule_batch(reply, app_ids); };
    co_return co_await answer_compound_request(std::move(session), build, reduce);
}

boost::asio::awaitable<CommandResult> app_priv_set_rule(SessionSlot session, std::string app_id,
                                                        std::string user_name, std::string action) {
    auto build = [&]() -> CompoundRequests {
        // As with permissions, an action that is not recognised is refused after the session check
        // and before anything is sent.
        auto chosen = privilege_action_named(action);
        if (!chosen)
            return std::move(chosen).take_error();
        return one(rule_change_request(std::move(app_id), std::move(user_name), *chosen));
    };
    co_return co_await answer_compound_request(std::move(session), build, drop_data);
}

} // namespace orvane
