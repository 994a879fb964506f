#include "core/runtime.hpp"

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <thread>

namespace orvane {

namespace asio = boost::asio;

namespace {

// Closing the window ends the process while tasks may still wait on the network, so the
// threads are detached and the pool is never destroyed: exit never waits for a task, and no
// worker touches a destroyed io_context during static destruction.
class WorkerPool {
  public:
    WorkerPool() : m_work(asio::make_work_guard(m_io)) {
        unsigned count = std::max(2u, std::thread::hardware_concurrency());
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
    static WorkerPool* pool = new WorkerPool();
    return pool->executor();
}

} // namespace orvane
