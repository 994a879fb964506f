// The local accounts: list, read, create, change, delete, enable and disable. Each sends one
// request and answers the NAS's reply unchanged; reads go by GET, changes by POST, so a new
// user's password travels only in a request body.

#include "users/nas_call.hpp"
#include "users/user_requests.hpp"
#include "users/users_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> user_list(SessionSlot session) {
    return answer_nas_request(std::move(session), HttpMethod::get, user_list_params());
}

boost::asio::awaitable<CommandResult> user_get(SessionSlot session, std::string name) {
    return answer_nas_request(std::move(session), HttpMethod::get,
                              user_get_params(std::move(name)));
}

boost::asio::awaitable<CommandResult> user_create(SessionSlot session, std::string name,
                                                  SecretText password, std::string email,
                                                  std::string description) {
    return answer_nas_request(std::move(session), HttpMethod::post,
                              user_create_params(std::move(name), std::move(password.text),
                                                 std::move(email), std::move(description)));
}

boost::asio::awaitable<CommandResult> user_edit(SessionSlot session, std::string name,
                                                std::optional<std::string> email,
                                                std::optional<std::string> description) {
    return answer_nas_request(
        std::move(session), HttpMethod::post,
        user_edit_params(std::move(name), std::move(email), std::move(description)));
}

boost::asio::awaitable<CommandResult> user_delete(SessionSlot session, std::string name) {
    return answer_nas_request(std::move(session), HttpMethod::post,
                              user_delete_params(std::move(name)));
}

boost::asio::awaitable<CommandResult> user_set_enabled(SessionSlot session, std::string name,
                                                       bool enabled) {
    return answer_nas_request(std::move(session), HttpMethod::post,
                              user_set_enabled_params(std::move(name), enabled));
}

} // namespace orvane
