/*
 * Sends one GET for "/" through a short-lived client and turns the outcome into a bool, with the
 * time-out bounding the whole exchange.
 */
#include "connection/http/plain_http_probe.hpp"

#include "connection/http/http_client.hpp"

#include <boost/asio/use_awaitable.hpp>
#include <variant>

namespace orvane {

boost::asio::awaitable<bool> answers_plain_http(std::string host, std::uint16_t port,
                                                std::chrono::milliseconds timeout) {
    HttpClientOptions options;
    options.total_timeout = timeout;
    HttpClient client(options);
    HttpRequest request;
    request.url = "http://" + host + ":" + std::to_string(port) + "/";
    auto outcome = co_await client.send(std::move(request));
    // A 404 counts as true; a time-out or refused connection gives false.
    co_return std::holds_alternative<HttpReply>(outcome);
}

} // namespace orvane
