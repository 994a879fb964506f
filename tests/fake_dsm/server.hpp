#pragma once

// The inside of FakeDsm: listeners, connections and the state they share.

#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/fake_dsm.hpp"
#include "tests/fake_dsm/http_exchange.hpp"

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvane::fake_dsm {

// What to do with one request: the reply, and the fault switch that struck it (if any).
struct Decision {
    HttpReply reply;
    std::optional<Fault> fault;
};

class FakeDsm::Impl {
  public:
    explicit Impl(StartOptions options);
    ~Impl();

    Status open(FakeDsm& owner);
    void stop();

    Decision decide(const IncomingRequest& request);
    std::uint64_t next_connection_id() { return ++m_connections; }

    // Listeners and connections
    std::optional<boost::asio::ssl::context> ssl_context;
    boost::asio::io_context io{1}; // run by one thread
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work;
    boost::asio::ip::tcp::acceptor http_acceptor;
    boost::asio::ip::tcp::acceptor https_acceptor;
    boost::asio::ip::tcp::acceptor no_http_acceptor;
    std::vector<std::thread> threads;

    StartOptions options;
    Certificate certificate;
    std::string fingerprint;
    Ports ports;
    FakeDsm* owner = nullptr;

    // Shared with the in-process API, guarded by `mutex`.
    mutable std::mutex mutex;
    DsmState state;
    std::vector<LoggedRequest> log;
    std::vector<Fault> faults;
    std::uint64_t sequence = 0;

    std::atomic<std::uint64_t> generated_bytes_sent{0};
    std::atomic<std::size_t> generated_sends_open{0};

  private:
    std::optional<Fault> strike(const IncomingRequest& request);
    Status open_listeners();

    std::atomic<std::uint64_t> m_connections{0};
};

// Starts the accept loops of the open acceptors on `impl.io`.
void start_serving(FakeDsm::Impl& impl);

} // namespace orvane::fake_dsm
