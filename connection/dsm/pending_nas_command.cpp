/*
 * Answers for a NAS command after waiting its turn for the session lock, so it queues behind
 * whatever command holds the session.
 */
#include "connection/dsm/pending_nas_command.hpp"

#include "core/commands/not_available.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> pending_nas_command(SessionSlot session,
                                                          std::string_view command) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    co_return not_available(command);
}

} // namespace orvane
