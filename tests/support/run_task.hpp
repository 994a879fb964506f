#pragma once

// Running one coroutine to its end in a test, and reading what the program's slots hold.

#include "connection/dsm/nas_session.hpp"
#include "connection/dsm/proxy_target.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <exception>
#include <optional>

namespace orvane::testing {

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

// Fresh slots of the shared state, as the program makes them at start-up.
struct TestSlots {
    SessionSlot session = make_slot<std::optional<NasSession>>();
    ProxyTargetSlot proxy_target = make_slot<std::optional<ProxyTarget>>();
};

// What a slot holds now.
template <class T> T held_value(boost::asio::io_context& io, Slot<T> slot) {
    return run_task(io, [](Slot<T> s) -> boost::asio::awaitable<T> {
        auto value = co_await s->lock();
        co_return *value;
    }(std::move(slot)));
}

// Puts a value into a slot.
template <class T> void hold_value(boost::asio::io_context& io, Slot<T> slot, T value) {
    run_task(io, [](Slot<T> s, T v) -> boost::asio::awaitable<void> {
        auto held = co_await s->lock();
        *held = std::move(v);
    }(std::move(slot), std::move(value)));
}

inline std::optional<NasSession> installed_session(boost::asio::io_context& io,
                                                   const TestSlots& slots) {
    return held_value(io, slots.session);
}

inline std::optional<ProxyTarget> installed_proxy_target(boost::asio::io_context& io,
                                                         const TestSlots& slots) {
    return held_value(io, slots.proxy_target);
}

} // namespace orvane::testing
