/*
 * Refuses a command with an error; NAS commands first check for a session.
 */
#include "core/pending_command.hpp"

#include <string>

namespace orvane {

Error not_available(std::string_view command) {
    return Error{std::string(command) + " is not available in this version"};
}

boost::asio::awaitable<CommandResult> pending_nas_command(AppState state,
                                                          std::string_view command) {
    // The guard lives until the coroutine returns, so the check runs under the lock.
    auto session = co_await state.session->lock();
    if (!session->has_value())
        co_return not_connected();
    co_return not_available(command);
}

} // namespace orvane
