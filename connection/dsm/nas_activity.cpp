/*
 * Turns the shared activity record and the session's queue length into one answer. nas_activity
 * takes a copy of the record under the record's own lock, and activity_answer builds the JSON from
 * that copy without a lock. The queue length is read after the lock is released, so the two may
 * differ by a moment.
 */
#include "connection/dsm/nas_activity.hpp"

namespace orvane {

CommandValue activity_answer(const std::optional<NasActivity>& holder, std::size_t waiting,
                             std::chrono::steady_clock::time_point now) {
    nlohmann::json answer = nlohmann::json::object();
    if (holder) {
        // A holder that began at 10.0 s, asked about at 12.5 s, gives 2500. A start later than
        // `now` would give a negative figure, which is raised to 0 below.
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - holder->since);
        answer["holder"] = {
            {"command", holder->command},
            {"subject", holder->subject},
            {"stage", holder->stage},
            {"step", holder->step},
            {"steps", holder->steps},
            {"percent", holder->percent ? CommandValue(*holder->percent) : CommandValue(nullptr)},
            {"elapsed_ms", std::max<std::int64_t>(elapsed.count(), 0)}};
    } else {
        answer["holder"] = nullptr;
    }
    answer["waiting"] = waiting;
    return CommandValue(std::move(answer));
}

boost::asio::awaitable<CommandResult> nas_activity(SessionSlot session, ActivitySlot activity) {
    std::optional<NasActivity> holder;
    {
        auto record = co_await activity->lock();
        holder = *record;
    }
    co_return activity_answer(holder, session->waiting(), std::chrono::steady_clock::now());
}

} // namespace orvane
