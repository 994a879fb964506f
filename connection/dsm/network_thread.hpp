#pragma once

#include "core/base/runtime.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <utility>

namespace orvane {

// Runs a task on the network thread and goes on with its result where the caller runs. For
// work that sends several requests in a row, such as a command's reads under the session lock.
template <typename T> boost::asio::awaitable<T> on_network_thread(boost::asio::awaitable<T> task) {
    co_return co_await boost::asio::co_spawn(network_executor(), std::move(task),
                                             boost::asio::use_awaitable);
}

} // namespace orvane
