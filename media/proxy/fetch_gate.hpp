#pragma once

// At most a fixed number of upstream fetches at once. A caller over the limit waits without a
// thread (its coroutine is resumed when a place frees), first come first served.

#include "core/base/async_lock.hpp"

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cstddef>
#include <utility>

namespace orvane {

class FetchGate {
  public:
    // Gives its place back when it ends, however the fetch ends.
    class Pass {
      public:
        explicit Pass(FetchGate* gate) : m_gate(gate) {}
        Pass(Pass&& other) noexcept : m_gate(std::exchange(other.m_gate, nullptr)) {}
        Pass& operator=(Pass&&) = delete;
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass() {
            if (m_gate)
                m_gate->leave();
        }

      private:
        FetchGate* m_gate;
    };

    FetchGate(const boost::asio::any_io_executor& executor, std::size_t places);
    FetchGate(const FetchGate&) = delete;
    FetchGate& operator=(const FetchGate&) = delete;

    boost::asio::awaitable<Pass> enter();

    // Fetches under way; for tests.
    std::size_t inside() const { return m_inside.load(); }

  private:
    void leave();

    // Callers queue here in order; the one at its head waits for a place.
    FifoLock m_door;
    // The count and the timer are touched on the strand only.
    boost::asio::strand<boost::asio::any_io_executor> m_strand;
    boost::asio::steady_timer m_freed;
    std::size_t m_free;
    std::atomic<std::size_t> m_inside{0};
};

} // namespace orvane
