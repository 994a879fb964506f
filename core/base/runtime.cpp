#include "core/base/runtime.hpp"

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <thread>

namespace orvane {

namespace asio = boost::asio;

namespace {

// Closing the window ends the process while tasks may still wait on the network, so the
// threads are detached and the pool is never destroyed: exit never waits for a task, and no
// thread touches a destroyed io_context during static destruction.
class ThreadPool {
  public:
    explicit ThreadPool(unsigned count)
        : m_io(static_cast<int>(count)), m_work(asio::make_work_guard(m_io)) {
        for (unsigned i = 0; i < count; ++i)
            std::thread([this] { m_io.run(); }).detach();
    }

    asio::any_io_executor executor() { return m_io.get_executor(); }

  private:
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
};

} // namespace

asio::any_io_executor worker_executor() {
    static auto* pool = new ThreadPool(std::max(2u, std::thread::hardware_concurrency()));
    return pool->executor();
}

asio::any_io_executor network_executor() {
    static auto* thread = new ThreadPool(1);
    return thread->executor();
}

} // namespace orvane
