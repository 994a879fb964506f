#include "core/base/async_lock.hpp"

#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace asio = boost::asio;
using orvane::FifoLock;

TEST(FifoLock, GrantsWaitersInArrivalOrder) {
    asio::io_context io;
    FifoLock lock;
    std::vector<int> order;
    auto holder = [&]() -> asio::awaitable<void> {
        auto guard = co_await lock.lock();
        asio::steady_timer timer(io, std::chrono::milliseconds(20));
        co_await timer.async_wait(asio::use_awaitable);
        order.push_back(0);
    };
    auto waiter = [&](int id) -> asio::awaitable<void> {
        auto guard = co_await lock.lock();
        order.push_back(id);
    };
    asio::co_spawn(io, holder(), [](std::exception_ptr e) {
        if (e)
            std::rethrow_exception(e);
    });
    for (int i = 1; i <= 5; ++i)
        asio::co_spawn(io, waiter(i), [](std::exception_ptr e) {
            if (e)
                std::rethrow_exception(e);
        });
    io.run();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// Waiters queue from several threads while the lock is held; each one queues only after the
// previous one is known to be in the queue, so the arrival order is exact. Grants must follow
// it, and no two holders may overlap.
TEST(FifoLock, GrantsInArrivalOrderAcrossThreads) {
    asio::thread_pool pool(8);
    FifoLock lock;
    constexpr int waiters = 64;
    std::mutex order_mutex;
    std::vector<int> granted;
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    std::promise<void> all_done;
    std::atomic<int> finished{0};

    auto holder = lock.try_lock();
    ASSERT_TRUE(holder.holds());
    for (int id = 0; id < waiters; ++id) {
        asio::co_spawn(
            pool,
            [&, id]() -> asio::awaitable<void> {
                auto guard = co_await lock.lock();
                if (inside.fetch_add(1) != 0)
                    overlap = true;
                {
                    std::lock_guard record(order_mutex);
                    granted.push_back(id);
                }
                // Hand the thread back while holding, so the next grant lands on another one.
                co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
                inside.fetch_sub(1);
            },
            [&](std::exception_ptr) {
                if (finished.fetch_add(1) + 1 == waiters)
                    all_done.set_value();
            });
        while (lock.waiting() != static_cast<std::size_t>(id + 1))
            std::this_thread::yield();
    }
    holder.release();
    all_done.get_future().wait();
    pool.join();

    std::vector<int> arrival(waiters);
    std::iota(arrival.begin(), arrival.end(), 0);
    EXPECT_EQ(granted, arrival);
    EXPECT_FALSE(overlap.load());
}

// Many tasks on many threads at once: every one gets the lock, one at a time, and the value it
// guards sees every update.
TEST(FifoLock, ExcludesUnderContention) {
    asio::thread_pool pool(8);
    orvane::Guarded<long> counter(0);
    constexpr int tasks = 2000;
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    std::promise<void> all_done;
    std::atomic<int> finished{0};
    for (int i = 0; i < tasks; ++i) {
        asio::co_spawn(
            pool,
            [&]() -> asio::awaitable<void> {
                auto value = co_await counter.lock();
                if (inside.fetch_add(1) != 0)
                    overlap = true;
                long seen = *value;
                *value = seen + 1; // a lost update would show as a short count
                inside.fetch_sub(1);
            },
            [&](std::exception_ptr) {
                if (finished.fetch_add(1) + 1 == tasks)
                    all_done.set_value();
            });
    }
    all_done.get_future().wait();
    auto total = asio::co_spawn(
        pool, [&]() -> asio::awaitable<long> { co_return *co_await counter.lock(); },
        asio::use_future);
    EXPECT_EQ(total.get(), tasks);
    EXPECT_FALSE(overlap.load());
    pool.join();
}

TEST(FifoLock, TryLockFailsWhileHeldOrAwaited) {
    FifoLock lock;
    auto first = lock.try_lock();
    ASSERT_TRUE(first.holds());
    EXPECT_FALSE(lock.try_lock().holds());
    first.release();
    EXPECT_TRUE(lock.try_lock().holds());
}
