#include "packages/one_request.hpp"

#include <nlohmann/json.hpp>

namespace orvane {

boost::asio::awaitable<CommandResult> answer_one_request(SessionSlot session, HttpMethod method,
                                                         DsmParams params) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    // One co_await per statement: g++ 12 destroys the result of a co_await inside a
    // conditional expression twice.
    DsmResult reply = Error{""};
    if (method == HttpMethod::post)
        reply = co_await dsm_post(**slot, "entry.cgi", std::move(params));
    else
        reply = co_await dsm_get(**slot, "entry.cgi", std::move(params));
    if (!reply)
        co_return std::move(reply).take_error();
    co_return answer(std::move(reply).value());
}

std::string json_text(std::string_view value) {
    return nlohmann::json(std::string(value))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace orvane
