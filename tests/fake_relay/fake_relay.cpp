/*
 * Runs a small HTTPS server on its own thread and answers requests from a scenario the test can
 * swap at any time. Starting it loads the certificate, binds a loopback port and launches an
 * accept loop, which gives each connection its own coroutine. Each request is logged and matched
 * to a reply, then delayed, answered or dropped as that reply says. The scenario and the log are
 * shared with the test's threads under one mutex. Destruction stops the event loop and joins the
 * thread before the state goes away.
 */
#include "tests/fake_relay/fake_relay.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <mutex>
#include <thread>

namespace orvane::fake_relay {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using Tls = asio::ssl::stream<tcp::socket>;

namespace {

// Makes each awaited operation return its error code as the first tuple element instead of
// throwing, so the coroutines can end quietly when a client disconnects.
constexpr auto tuple_awaitable = asio::as_tuple(asio::use_awaitable);

// True only for an array whose first element is an object with that command, such as
// [{"command":"request_tunnel"}]. Malformed JSON, an empty array or a bare object gives false, and
// record() then picks the server_info reply.
bool asks_for_tunnel(const std::string& body) {
    auto requests = nlohmann::json::parse(body, nullptr, false);
    if (!requests.is_array() || requests.empty() || !requests.front().is_object())
        return false;
    auto command = requests.front().find("command");
    return command != requests.front().end() && *command == "request_tunnel";
}

http::response<http::string_body> reply_message(const RelayReply& reply, unsigned version,
                                                bool keep_alive) {
    bool json = reply.action == ReplyAction::json;
    // The scenario's status applies only to JSON replies; the HTML page always goes out with 200.
    http::response<http::string_body> message{static_cast<http::status>(json ? reply.status : 200),
                                              version};
    message.set(http::field::content_type, json ? "application/json" : "text/html");
    message.body() =
        json ? reply.body.dump() : "<html><body><h1>Service Unavailable</h1></body></html>\n";
    message.keep_alive(keep_alive);
    // Sets the content length from the body, so it must come after the body is filled in.
    message.prepare_payload();
    return message;
}

} // namespace

class FakeRelay::Impl {
  public:
    explicit Impl(RelayScenario scenario) : m_scenario(std::move(scenario)) {}

    // Each step runs only if the one before it succeeded, so the error reported is the first one.
    // All failing returns come before the thread starts, so a failed Impl can be destroyed without
    // stop().
    Status listen(const TestAuthority& authority) {
        boost::system::error_code error;
        m_tls.use_certificate_chain(asio::buffer(authority.server_certificate_pem), error);
        if (!error)
            m_tls.use_private_key(asio::buffer(authority.server_key_pem), asio::ssl::context::pem,
                                  error);
        if (error)
            return fail("fake relay: unusable certificate: " + error.message());
        tcp::endpoint loopback(asio::ip::make_address("127.0.0.1"), 0);
        m_acceptor.open(loopback.protocol(), error);
        if (!error)
            m_acceptor.bind(loopback, error);
        if (!error)
            m_acceptor.listen(asio::socket_base::max_listen_connections, error);
        if (error)
            return fail("fake relay: cannot listen: " + error.message());
        // Binding to port 0 let the system choose, so the real port is known only now. It is
        // written before the thread starts and not changed later, which lets port() read it
        // without the lock.
        m_port = m_acceptor.local_endpoint().port();
        // The accept loop is queued before run() starts, because run() returns at once when it has
        // no work.
        asio::co_spawn(m_io, accept_loop(), asio::detached);
        m_thread = std::thread([this] { m_io.run(); });
        return done();
    }

    // Connections still waiting are abandoned rather than finished. This must not be called on the
    // server thread, which would then join itself.
    void stop() {
        m_io.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    std::uint16_t port() const { return m_port; }

    // Affects requests recorded from now on. A reply already picked is a copy held by its
    // connection, so it goes out unchanged even if it is still being delayed.
    void replace_scenario(RelayScenario scenario) {
        std::lock_guard lock(m_mutex);
        m_scenario = std::move(scenario);
    }

    std::vector<RelayRequest> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

  private:
    asio::awaitable<void> accept_loop() {
        for (;;) {
            auto [error, socket] = co_await m_acceptor.async_accept(tuple_awaitable);
            if (error)
                co_return;
            // The handshake is left to the new coroutine, so a slow client does not hold up the
            // next accept.
            asio::co_spawn(m_io, serve(Tls(std::move(socket), m_tls)), asio::detached);
        }
    }

    // Logs the request and picks its reply under one lock, so a scenario swap cannot fall between
    // the two. This happens before any delay or close, so a request that gets no answer is in the
    // log too. Method and target are logged but do not affect the choice.
    RelayReply record(const http::request<http::string_body>& message) {
        std::lock_guard lock(m_mutex);
        m_requests.push_back({std::string(message.method_string()), std::string(message.target()),
                              std::string(message[http::field::content_type]), message.body()});
        return asks_for_tunnel(message.body()) ? m_scenario.tunnel : m_scenario.server_info;
    }

    asio::awaitable<void> serve(Tls stream) {
        auto [handshake_error] =
            co_await stream.async_handshake(asio::ssl::stream_base::server, tuple_awaitable);
        if (handshake_error)
            co_return;
        // Lives as long as the connection: bytes read past the end of one request stay here for
        // the next.
        boost::beast::flat_buffer buffer;
        for (;;) {
            http::request<http::string_body> message;
            auto [read_error, read] =
                co_await http::async_read(stream, buffer, message, tuple_awaitable);
            if (read_error)
                co_return;
            RelayReply reply = record(message);
            if (reply.delay.count() > 0) {
                // Waiting on a timer suspends only this connection; sleeping would block the
                // single server thread and all others with it.
                asio::steady_timer timer(m_io, reply.delay);
                co_await timer.async_wait(tuple_awaitable);
            }
            if (reply.action == ReplyAction::close_at_once)
                co_return;
            auto answer = reply_message(reply, message.version(), message.keep_alive());
            auto [write_error, written] =
                co_await http::async_write(stream, answer, tuple_awaitable);
            if (write_error || !message.keep_alive())
                co_return;
        }
    }

    // Declared before the acceptor, which is built from it and must be destroyed first.
    asio::io_context m_io;
    asio::ssl::context m_tls{asio::ssl::context::tls_server};
    tcp::acceptor m_acceptor{m_io};
    std::uint16_t m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    RelayScenario m_scenario;
    std::vector<RelayRequest> m_requests;
};

Result<std::unique_ptr<FakeRelay>> FakeRelay::start(const TestAuthority& authority,
                                                    RelayScenario scenario) {
    auto impl = std::make_unique<Impl>(std::move(scenario));
    if (auto listening = impl->listen(authority); !listening)
        return std::move(listening).take_error();
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<FakeRelay>(new FakeRelay(std::move(impl)));
}

FakeRelay::FakeRelay(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// The thread uses the members of Impl, so it must be joined before m_impl is released.
FakeRelay::~FakeRelay() {
    m_impl->stop();
}

std::string FakeRelay::host() const {
    return "127.0.0.1:" + std::to_string(m_impl->port());
}

void FakeRelay::replace_scenario(RelayScenario scenario) {
    m_impl->replace_scenario(std::move(scenario));
}

std::vector<RelayRequest> FakeRelay::requests() const {
    return m_impl->requests();
}

} // namespace orvane::fake_relay
