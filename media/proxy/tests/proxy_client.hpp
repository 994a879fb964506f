#pragma once

// A blocking client of the proxy as the page's player is one: its own Host, an Origin when
// asked, the run's token in the address.

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::proxy_testing {

namespace http = boost::beast::http;

struct ProxyCall {
    http::verb method = http::verb::get;
    std::string target;
    std::optional<std::string> host{}; // "localhost:PORT" when none
    std::vector<std::pair<std::string, std::string>> headers{};
};

inline http::response<http::string_body> call_proxy(std::uint16_t port, const ProxyCall& call) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address_v4("127.0.0.1"), port});
    http::request<http::string_body> request(call.method, call.target, 11);
    request.set(http::field::host, call.host.value_or("localhost:" + std::to_string(port)));
    for (const auto& [name, value] : call.headers)
        request.set(name, value);
    http::write(socket, request);
    boost::beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(1024 * 1024 * 1024);
    if (call.method == http::verb::head)
        parser.skip(true);
    http::read(socket, buffer, parser);
    return parser.release();
}

} // namespace orvane::proxy_testing
