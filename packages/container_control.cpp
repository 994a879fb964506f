// docker_start, docker_stop and docker_restart. A restart holds the session across its stop
// and its start, so no other request comes between them, and starts only after a stop the NAS
// confirmed with a `success` of exactly true.

#include "packages/container_control.hpp"

#include "packages/docker_requests.hpp"
#include "packages/packages_commands.hpp"

namespace orvane {

// The session is held by reference across the await, so the caller must keep it alive; the
// commands below do so with their lock.
boost::asio::awaitable<DsmResult> start_container(const NasSession& session, std::string name) {
    co_return co_await dsm_get(session, "entry.cgi",
                               container_params(ContainerMethod::start, name));
}

boost::asio::awaitable<DsmResult> stop_container(const NasSession& session, std::string name) {
    co_return co_await dsm_get(session, "entry.cgi", container_params(ContainerMethod::stop, name));
}

// With the replace handler, invalid UTF-8 in the reply is written as U+FFFD; the default handler
// would throw and the restart's error text would be lost.
std::string failed_stop_text(const DsmReply& stop_reply) {
    return "Failed to stop container: " +
           stop_reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// Only a failed request becomes an error. A reply with success false is still an answer, for the
// page to read.
CommandResult answered(DsmResult reply) {
    if (!reply)
        return std::move(reply).take_error();
    return answer(std::move(reply).value());
}

} // namespace

bool stop_confirmed(const DsmReply& stop_reply) {
    if (!stop_reply.is_object())
        return false;
    auto success = stop_reply.find("success");
    // The type is checked before get<bool>, which throws on anything but a boolean, so "true" in
    // quotes or 1 counts as not confirmed.
    return success != stop_reply.end() && success->is_boolean() && success->get<bool>();
}

boost::asio::awaitable<CommandResult> docker_start(SessionSlot session, std::string name) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    co_return answered(co_await start_container(**slot, std::move(name)));
}

boost::asio::awaitable<CommandResult> docker_stop(SessionSlot session, std::string name) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    co_return answered(co_await stop_container(**slot, std::move(name)));
}

boost::asio::awaitable<CommandResult> docker_restart(SessionSlot session, std::string name) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    // The name is copied here because the start below still needs it; only that last use may move
    // it.
    auto stopped = co_await stop_container(**slot, name);
    if (!stopped)
        co_return std::move(stopped).take_error();
    // A refusal such as {"success":false} ends the restart as an error, though docker_stop would
    // hand the same reply on as an answer.
    if (!stop_confirmed(*stopped))
        co_return Error{failed_stop_text(*stopped)};
    co_return answered(co_await start_container(**slot, std::move(name)));
}

} // namespace orvane
