/*
 * Admits callers one by one through the door lock, then on the strand counts places down on entry
 * and up again when a pass ends.
 */
#include "media/proxy/fetch_gate.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace orvane {

namespace asio = boost::asio;

FetchGate::FetchGate(const asio::any_io_executor& executor, std::size_t places)
    : m_strand(asio::make_strand(executor)), m_freed(m_strand), m_free(places) {}

asio::awaitable<FetchGate::Pass> FetchGate::enter() {
    auto door = co_await m_door.lock();
    auto caller = co_await asio::this_coro::executor;
    co_await asio::dispatch(m_strand, asio::use_awaitable);
    while (m_free == 0) {
        // With no expiry of its own, the wait ends through the cancel in leave(). That handler
        // runs on this strand too, so it cannot slip in between the check and the wait.
        m_freed.expires_at(asio::steady_timer::time_point::max());
        co_await m_freed.async_wait(asio::as_tuple(asio::use_awaitable));
    }
    --m_free;
    ++m_inside;
    co_await asio::post(caller, asio::use_awaitable);
    co_return Pass(this);
}

void FetchGate::leave() {
    asio::post(m_strand, [this] {
        ++m_free;
        --m_inside;
        m_freed.cancel();
    });
}

} // namespace orvane
