#include "media/proxy/media_proxy.hpp"

#include "core/base/result.hpp"
#include "media/proxy/proxy_routes.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <utility>

namespace orvane {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// A client that opens a connection and sends nothing must not hold it for ever.
constexpr std::chrono::seconds request_read_limit{30};

Result<tcp::acceptor> open_listener(const asio::any_io_executor& executor) {
    tcp::acceptor acceptor(executor);
    tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), 0);
    beast::error_code error;
    acceptor.open(endpoint.protocol(), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error)
        return fail("could not listen on 127.0.0.1: " + error.message());
    return acceptor;
}

Result<std::uint16_t> bound_port(const tcp::acceptor& acceptor) {
    beast::error_code error;
    auto endpoint = acceptor.local_endpoint(error);
    if (error)
        return fail("could not read the listener's address: " + error.message());
    return endpoint.port();
}

asio::awaitable<TargetPresence> target_presence(const ProxyTargetSlot& slot) {
    auto target = co_await slot->lock();
    co_return target->has_value() ? TargetPresence::present : TargetPresence::absent;
}

http::response<http::string_body> response_for(const http::request<http::string_body>& request,
                                               ProxyAnswer decision) {
    http::response<http::string_body> response(decision.status, request.version());
    response.keep_alive(request.keep_alive());
    if (!decision.body.empty())
        response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = std::move(decision.body);
    response.prepare_payload();
    return response;
}

asio::awaitable<void> serve_connection(tcp::socket socket, ProxyTargetSlot proxy_target) {
    beast::tcp_stream stream(std::move(socket));
    beast::flat_buffer buffer;
    for (;;) {
        http::request<http::string_body> request;
        stream.expires_after(request_read_limit);
        auto [read_error, read_bytes] =
            co_await http::async_read(stream, buffer, request, use_tuple);
        if (read_error)
            break;
        auto route = route_of(request.target());
        auto presence = route == ProxyRoute::unknown ? TargetPresence::absent
                                                     : co_await target_presence(proxy_target);
        auto response = response_for(request, decide(request.method(), route, presence));
        stream.expires_never();
        auto [write_error, written] = co_await http::async_write(stream, response, use_tuple);
        if (write_error || !response.keep_alive())
            break;
    }
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

void report_failure(std::exception_ptr failure) {
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        std::cerr << "[Orvane] Media proxy connection failed: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "[Orvane] Media proxy connection failed" << std::endl;
    }
}

asio::awaitable<void> serve(tcp::acceptor acceptor, ProxyTargetSlot proxy_target) {
    for (;;) {
        auto [error, socket] = co_await acceptor.async_accept(use_tuple);
        if (error) {
            if (error == asio::error::operation_aborted)
                break;
            continue; // one failed accept (a client that gave up) does not stop the proxy
        }
        asio::co_spawn(acceptor.get_executor(), serve_connection(std::move(socket), proxy_target),
                       report_failure);
    }
}

} // namespace

asio::awaitable<void> start_media_proxy(ProxyTargetSlot proxy_target, ProxyPortSlot proxy_port) {
    auto executor = co_await asio::this_coro::executor;
    auto listener = open_listener(executor);
    if (!listener) {
        std::cerr << "[Orvane] Media proxy failed to start: " << listener.error() << std::endl;
        co_return;
    }
    auto port = bound_port(*listener);
    if (!port) {
        std::cerr << "[Orvane] Media proxy failed to start: " << port.error() << std::endl;
        co_return;
    }
    std::cout << "[Orvane] Media proxy started on http://localhost:" << *port << std::endl;
    asio::co_spawn(executor, serve(std::move(listener).value(), std::move(proxy_target)),
                   report_failure);
    auto stored = co_await proxy_port->lock();
    *stored = *port;
}

} // namespace orvane
