/*
 * Sends one HTTP request over a new loopback connection and blocks until the whole response has
 * been read.
 */
#pragma once

// One blocking HTTP request to a port on 127.0.0.1, for tests of the media proxy.

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <string>

namespace orvane::testing_support {

inline boost::beast::http::response<boost::beast::http::string_body>
loopback_request(std::uint16_t port, boost::beast::http::verb method, const std::string& target) {
    namespace http = boost::beast::http;
    // The calls below are synchronous, so the context is never run. They take no error code, which
    // makes a refused connection or a malformed response surface as an exception.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address_v4("127.0.0.1"), port});
    // 11 is Beast's notation for HTTP/1.1, a version that requires the Host field set next.
    http::request<http::string_body> request(method, target, 11);
    request.set(http::field::host, "localhost:" + std::to_string(port));
    http::write(socket, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return response;
}

} // namespace orvane::testing_support
