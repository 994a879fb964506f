/*
 * Gives the file commands one shared path from parameters to answer: lock, session check, request,
 * then the request's error or the NAS's reply.
 */
#include "files/file_request_frame.hpp"

#include "connection/dsm/dsm_request.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> send_file_request(SessionSlot session, DsmParams params) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    auto reply = co_await dsm_get(**slot, "entry.cgi", std::move(params));
    if (!reply)
        co_return std::move(reply).take_error();
    co_return answer(std::move(reply).value());
}

} // namespace orvane
