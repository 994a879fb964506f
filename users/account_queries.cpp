// What the Users & Groups screen reads beside the accounts: groups and their members, shared
// folders, applications and a user's quotas. One GET each, the NAS's reply answered unchanged.

#include "users/nas_call.hpp"
#include "users/user_requests.hpp"
#include "users/users_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> group_list(SessionSlot session) {
    return answer_nas_request(std::move(session), HttpMethod::get, group_list_params());
}

boost::asio::awaitable<CommandResult> group_member_list(SessionSlot session, std::string group) {
    return answer_nas_request(std::move(session), HttpMethod::get,
                              group_member_list_params(std::move(group)));
}

boost::asio::awaitable<CommandResult> share_list(SessionSlot session) {
    return answer_nas_request(std::move(session), HttpMethod::get, share_list_params());
}

boost::asio::awaitable<CommandResult> app_priv_list(SessionSlot session) {
    return answer_nas_request(std::move(session), HttpMethod::get, app_priv_list_params());
}

boost::asio::awaitable<CommandResult> user_quota(SessionSlot session, std::string name) {
    return answer_nas_request(std::move(session), HttpMethod::get,
                              user_quota_params(std::move(name)));
}

boost::asio::awaitable<CommandResult> user_quota_dsm(SessionSlot session, std::string name) {
    return answer_nas_request(std::move(session), HttpMethod::get,
                              user_quota_dsm_params(std::move(name)));
}

} // namespace orvane
