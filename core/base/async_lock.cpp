#include "core/base/async_lock.hpp"

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/defer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace orvane {

namespace asio = boost::asio;

FifoLock::Guard& FifoLock::Guard::operator=(Guard&& other) noexcept {
    if (this != &other) {
        release();
        m_lock = std::exchange(other.m_lock, nullptr);
    }
    return *this;
}

void FifoLock::Guard::release() {
    if (auto* lock = std::exchange(m_lock, nullptr))
        lock->unlock();
}

asio::awaitable<FifoLock::Guard> FifoLock::lock() {
    co_await asio::async_initiate<const asio::use_awaitable_t<>, void()>(
        [this](auto handler) {
            std::unique_lock guard(m_mutex);
            if (!m_held && m_waiters.empty()) {
                m_held = true;
                guard.unlock();
                // Complete through the handler's executor so the caller never resumes inside
                // this initiation; deferred, so it goes on in this thread.
                auto executor = asio::get_associated_executor(handler);
                asio::defer(executor, std::move(handler));
                return;
            }
            // Asio handlers are move-only; the queue holds a copyable resumer around it.
            auto shared = std::make_shared<decltype(handler)>(std::move(handler));
            m_waiters.emplace_back([shared] {
                auto executor = asio::get_associated_executor(*shared);
                asio::post(executor, std::move(*shared));
            });
        },
        asio::use_awaitable);
    co_return Guard(this);
}

FifoLock::Guard FifoLock::try_lock() {
    std::lock_guard guard(m_mutex);
    if (m_held || !m_waiters.empty())
        return Guard();
    m_held = true;
    return Guard(this);
}

std::size_t FifoLock::waiting() {
    std::lock_guard guard(m_mutex);
    return m_waiters.size();
}

void FifoLock::unlock() {
    std::unique_lock guard(m_mutex);
    if (m_waiters.empty()) {
        m_held = false;
        return;
    }
    // The lock stays held: it passes straight to the oldest waiter.
    auto next = std::move(m_waiters.front());
    m_waiters.pop_front();
    guard.unlock();
    next();
}

} // namespace orvane
