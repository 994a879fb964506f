#pragma once

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <string>

namespace orvane {

// Whether host:port answers a plain HTTP request (any status). Sends no credentials.
boost::asio::awaitable<bool> answers_plain_http(std::string host, std::uint16_t port,
                                                std::chrono::milliseconds timeout);

} // namespace orvane
