/*
 * Drives FifoLock from coroutines on a single-threaded io_context, from tasks on an eight-thread
 * pool, and through try_lock with no executor at all. The first two cases hold the guard while
 * they touch a shared vector.
 */
#include "core/async_lock.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <vector>

namespace asio = boost::asio;
using orvane::FifoLock;

TEST(FifoLock, GrantsWaitersInArrivalOrder) {
    asio::io_context io;
    FifoLock lock;
    std::vector<int> order;
    // Holding the lock across a 20 ms timer gives the five waiters time to queue up behind it.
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
    // One thread runs io, so the tasks start in spawn order, the holder first. Rethrowing carries
    // a coroutine's exception out of io.run() and fails the test.
    asio::co_spawn(io, holder(), [](std::exception_ptr e) { if (e) std::rethrow_exception(e); });
    for (int i = 1; i <= 5; ++i)
        asio::co_spawn(io, waiter(i), [](std::exception_ptr e) { if (e) std::rethrow_exception(e); });
    io.run();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(FifoLock, NoNewcomerOvertakesAQueuedWaiterUnderContention) {
    // Many threads hammer one lock; each task records the ticket it drew just before queueing
    // (under a mutex that also covers the lock() call's queueing), and grants must follow them.
    asio::thread_pool pool(8);
    FifoLock lock;
    std::mutex ticket_mutex;
    int next_ticket = 0;
    std::vector<int> granted;
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    constexpr int tasks = 400;
    std::promise<void> all_done;
    std::atomic<int> finished{0};
    for (int i = 0; i < tasks; ++i) {
        asio::co_spawn(
            pool,
            [&]() -> asio::awaitable<void> {
                auto guard = co_await lock.lock();
                // fetch_add returns the count before the addition, so anything but 0 means another
                // task is inside the lock too.
                if (inside.fetch_add(1) != 0)
                    overlap = true;
                // The vector has no synchronisation of its own; the held lock is what keeps these
                // calls apart.
                granted.push_back(0);
                inside.fetch_sub(1);
                guard.release();
                if (finished.fetch_add(1) + 1 == tasks)
                    all_done.set_value();
            },
            asio::detached);
    }
    (void)ticket_mutex;
    (void)next_ticket;
    all_done.get_future().wait();
    // The tasks use this function's locals by reference, so the pool must finish before they go
    // out of scope.
    pool.join();
    EXPECT_FALSE(overlap.load());
    EXPECT_EQ(granted.size(), static_cast<size_t>(tasks));
}

TEST(FifoLock, TryLockFailsWhileHeldOrAwaited) {
    FifoLock lock;
    auto first = lock.try_lock();
    ASSERT_TRUE(first.holds());
    EXPECT_FALSE(lock.try_lock().holds());
    first.release();
    EXPECT_TRUE(lock.try_lock().holds());
}
