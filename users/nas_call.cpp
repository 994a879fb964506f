/*
 * Carries a command from the session slot to the NAS and back: lock, check for a session, send,
 * then answer with the reply or the call's error. The compound form adds a step that builds the
 * requests and one that reduces the reply.
 */
#include "users/nas_call.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> answer_nas_request(SessionSlot session, HttpMethod method,
                                                         DsmParams params) {
    // This local holds the lock across the awaits below, so other users of the slot wait until the
    // command has finished.
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    // Only the chosen branch is evaluated, so `params` is moved once. Any method other than get is
    // sent as a POST.
    auto sent = method == HttpMethod::get ? dsm_get(**slot, "entry.cgi", std::move(params))
                                          : dsm_post(**slot, "entry.cgi", std::move(params));
    auto reply = co_await std::move(sent);
    if (!reply)
        co_return std::move(reply).take_error();
    co_return answer(std::move(reply).value());
}

boost::asio::awaitable<CommandResult>
answer_compound_request(SessionSlot session, std::function<CompoundRequests()> build,
                        std::function<nlohmann::json(const nlohmann::json&)> reduce) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    // Called exactly once per command, since callers' builders may move their captured arguments
    // away.
    auto requests = build();
    if (!requests)
        co_return std::move(requests).take_error();
    auto sent = dsm_compound(**slot, std::move(requests).value());
    auto reply = co_await std::move(sent);
    if (!reply)
        co_return std::move(reply).take_error();
    co_return answer(reduce(*reply));
}

} // namespace orvane
