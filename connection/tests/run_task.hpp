/*
 * Lets an ordinary test function run a coroutine on its own thread and receive the value or the
 * exception. run_task spawns the coroutine on the given io_context and drives that context until
 * it has no work left; the completion handler keeps any exception for rethrowing. The two slot
 * readers at the end use it to copy a guarded value while its lock is held.
 */
#pragma once

#include "core/app_state.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <exception>
#include <optional>

namespace orvane::testing {

// Going through an optional means T needs no default constructor; `out` must outlive the
// coroutine.
template <class T>
boost::asio::awaitable<void> store_result(boost::asio::awaitable<T> task, std::optional<T>* out) {
    out->emplace(co_await std::move(task));
}

// Runs one coroutine to its end on `io` and gives its value; an exception is rethrown here.
template <class T> T run_task(boost::asio::io_context& io, boost::asio::awaitable<T> task) {
    std::optional<T> result;
    std::exception_ptr failure;
    boost::asio::co_spawn(io, store_result(std::move(task), &result),
                          [&failure](std::exception_ptr error) { failure = error; });
    // A context that ran out of work stays stopped, and run() would return at once. The restart
    // lets one `io` serve several calls in a row.
    io.restart();
    io.run();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

inline void run_task(boost::asio::io_context& io, boost::asio::awaitable<void> task) {
    std::exception_ptr failure;
    boost::asio::co_spawn(io, std::move(task),
                          [&failure](std::exception_ptr error) { failure = error; });
    io.restart();
    io.run();
    if (failure)
        std::rethrow_exception(failure);
}

// What the session slot holds now.
inline std::optional<NasSession> installed_session(boost::asio::io_context& io, AppState state) {
    // The state is a parameter, not a capture: parameters are kept in the coroutine's frame,
    // captures only in the closure object.
    return run_task(io, [](AppState s) -> boost::asio::awaitable<std::optional<NasSession>> {
        // The accessor holds the lock until the coroutine's locals are destroyed, which is after
        // co_return has copied the value.
        auto slot = co_await s.session->lock();
        co_return *slot;
    }(std::move(state)));
}

// What the proxy target slot holds now.
inline std::optional<ProxyTarget> installed_proxy_target(boost::asio::io_context& io,
                                                         AppState state) {
    return run_task(io, [](AppState s) -> boost::asio::awaitable<std::optional<ProxyTarget>> {
        auto slot = co_await s.proxy_target->lock();
        co_return *slot;
    }(std::move(state)));
}

} // namespace orvane::testing
