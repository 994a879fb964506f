#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace orvane {

// An asynchronous lock that grants waiters strictly in arrival order (first come, first served).
// Asio has none; coroutines co_await lock() and hold the returned guard for as long as they need
// the guarded value. Ownership is handed directly from the releasing holder to the oldest waiter,
// so no newcomer can overtake a waiter that queued earlier.
class FifoLock {
  public:
    class Guard {
      public:
        Guard() = default;
        explicit Guard(FifoLock* lock) : m_lock(lock) {}
        Guard(Guard&& other) noexcept : m_lock(std::exchange(other.m_lock, nullptr)) {}
        Guard& operator=(Guard&& other) noexcept;
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() { release(); }

        void release();
        bool holds() const { return m_lock != nullptr; }

      private:
        FifoLock* m_lock = nullptr;
    };

    FifoLock() = default;
    FifoLock(const FifoLock&) = delete;
    FifoLock& operator=(const FifoLock&) = delete;

    boost::asio::awaitable<Guard> lock();

    // Takes the lock only when nobody holds it or waits for it.
    Guard try_lock();

    // How many callers are queued behind the holder; lets tests order arrivals exactly.
    std::size_t waiting();

  private:
    void unlock();

    std::mutex m_mutex;
    bool m_held = false;
    std::deque<std::function<void()>> m_waiters;
};

// A value behind its own FifoLock. lock() yields an accessor that keeps the lock while it lives.
template <class T> class Guarded {
  public:
    class Access {
      public:
        Access(FifoLock::Guard guard, T* value) : m_guard(std::move(guard)), m_value(value) {}
        T& operator*() const { return *m_value; }
        T* operator->() const { return m_value; }
        void release() { m_guard.release(); }

      private:
        FifoLock::Guard m_guard;
        T* m_value;
    };

    Guarded() = default;
    explicit Guarded(T initial) : m_value(std::move(initial)) {}

    boost::asio::awaitable<Access> lock() {
        auto guard = co_await m_lock.lock();
        co_return Access(std::move(guard), &m_value);
    }

    // How many callers wait for the value now, behind its holder.
    std::size_t waiting() { return m_lock.waiting(); }

  private:
    FifoLock m_lock;
    T m_value{};
};

template <class T> using Slot = std::shared_ptr<Guarded<T>>;

template <class T> Slot<T> make_slot(T initial = {}) {
    return std::make_shared<Guarded<T>>(std::move(initial));
}

} // namespace orvane
