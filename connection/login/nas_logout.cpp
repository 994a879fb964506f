#include "connection/dsm/dsm_request.hpp"
#include "connection/login/login_commands.hpp"

#include <boost/asio/use_awaitable.hpp>

namespace orvane {

// Holds the session lock over the whole logout, so that a command queued behind it sees either
// the old session or none, never a half-ended one. The media proxy forgets the NAS too: after a
// logout it relays for nobody, and the ended session's id goes nowhere.
boost::asio::awaitable<CommandResult> nas_logout(SessionSlot session,
                                                 ProxyTargetSlot proxy_target) {
    auto slot = co_await session->lock();
    if (*slot && (*slot)->sid) {
        DsmParams params{{"api", "SYNO.API.Auth"},
                         {"version", "6"},
                         {"method", "logout"},
                         {"session", (*slot)->session_name}};
        // Whatever the NAS answers, the session ends here.
        (void)co_await dsm_get(**slot, "auth.cgi", std::move(params));
    }
    slot->reset();
    {
        auto target = co_await proxy_target->lock(); // lock order: session, then proxy target
        target->reset();
    }
    co_return CommandValue(nullptr);
}

} // namespace orvane
