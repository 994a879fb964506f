/*
 * Runs a small HTTPS server on loopback that answers movie and multi searches with canned JSON.
 * Starting it loads the certificate, binds a port and launches one thread, where the accept loop
 * gives each connection a coroutine of its own. Request targets are recorded under a mutex, since
 * the test reads them from another thread. Destroying the object stops the event loop and joins
 * the thread.
 */
#include "media/tests/fake_tmdb.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <mutex>
#include <thread>

namespace orvane::testing {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using Tls = asio::ssl::stream<tcp::socket>;

namespace {

// Awaited operations return their error code as the first tuple element instead of throwing, so a
// closed connection simply ends its coroutine.
constexpr auto tuple_awaitable = asio::as_tuple(asio::use_awaitable);

} // namespace

class FakeTmdb::Impl {
  public:
    explicit Impl(FakeTmdbReplies replies) : m_replies(std::move(replies)) {}

    Status listen(const std::string& certificate_pem, const std::string& key_pem) {
        boost::system::error_code error;
        m_tls.use_certificate_chain(asio::buffer(certificate_pem), error);
        if (!error)
            m_tls.use_private_key(asio::buffer(key_pem), asio::ssl::context::pem, error);
        if (error)
            return fail("fake TMDB: unusable certificate: " + error.message());
        // Port 0 lets the system pick a free port; the real number is read back once the acceptor
        // is listening.
        tcp::endpoint loopback(asio::ip::make_address("127.0.0.1"), 0);
        m_acceptor.open(loopback.protocol(), error);
        if (!error)
            m_acceptor.bind(loopback, error);
        if (!error)
            m_acceptor.listen(asio::socket_base::max_listen_connections, error);
        if (error)
            return fail("fake TMDB: cannot listen: " + error.message());
        m_port = m_acceptor.local_endpoint().port();
        // The accept loop is queued before the thread starts, because run() returns at once when
        // it has no work.
        asio::co_spawn(m_io, accept_loop(), asio::detached);
        m_thread = std::thread([this] { m_io.run(); });
        return done();
    }

    void stop() {
        // Stopping the context makes run() return even with connections still open. The join must
        // come before the members go, as the thread uses them and a joinable std::thread ends the
        // program when destroyed.
        m_io.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    std::uint16_t port() const { return m_port; }

    std::vector<std::string> targets() const {
        std::lock_guard lock(m_mutex);
        return m_targets;
    }

  private:
    asio::awaitable<void> accept_loop() {
        for (;;) {
            auto [error, socket] = co_await m_acceptor.async_accept(tuple_awaitable);
            if (error)
                co_return;
            asio::co_spawn(m_io, serve(Tls(std::move(socket), m_tls)), asio::detached);
        }
    }

    http::response<http::string_body> answer(const http::request<http::string_body>& message) {
        std::string target(message.target());
        {
            // Recorded before the method and path are checked, so refused requests appear in the
            // list too, query included.
            std::lock_guard lock(m_mutex);
            m_targets.push_back(target);
        }
        // "/3/search/movie?query=x" has its "?" at 15, which leaves "/3/search/movie"; with no
        // "?", find gives npos and the whole target is kept.
        auto path = target.substr(0, target.find('?'));
        http::response<http::string_body> reply{http::status::ok, message.version()};
        reply.set(http::field::content_type, "application/json;charset=utf-8");
        if (message.method() != http::verb::get)
            reply.result(http::status::method_not_allowed);
        else if (path == "/3/search/multi")
            reply.body() = m_replies.multi.dump();
        else if (path == "/3/search/movie")
            reply.body() = m_replies.movie.dump();
        else
            reply.result(http::status::not_found);
        reply.keep_alive(message.keep_alive());
        // Sets Content-Length from the finished body, so it has to follow every change to it; a
        // client on a kept-alive connection needs it to find the reply's end.
        reply.prepare_payload();
        return reply;
    }

    asio::awaitable<void> serve(Tls stream) {
        auto [handshake_error] =
            co_await stream.async_handshake(asio::ssl::stream_base::server, tuple_awaitable);
        if (handshake_error)
            co_return;
        // Kept across requests, since one read may already take in bytes of the next.
        boost::beast::flat_buffer buffer;
        for (;;) {
            http::request<http::string_body> message;
            auto [read_error, read] =
                co_await http::async_read(stream, buffer, message, tuple_awaitable);
            if (read_error)
                co_return;
            auto reply = answer(message);
            auto [write_error, written] =
                co_await http::async_write(stream, reply, tuple_awaitable);
            if (write_error || !message.keep_alive())
                co_return;
        }
    }

    // Declared before the acceptor, which is built on it and must be destroyed first.
    asio::io_context m_io;
    asio::ssl::context m_tls{asio::ssl::context::tls_server};
    tcp::acceptor m_acceptor{m_io};
    std::uint16_t m_port = 0;
    std::thread m_thread;
    const FakeTmdbReplies m_replies;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_targets;
};

Result<std::unique_ptr<FakeTmdb>> FakeTmdb::start(const std::string& certificate_pem,
                                                  const std::string& key_pem,
                                                  FakeTmdbReplies replies) {
    auto impl = std::make_unique<Impl>(std::move(replies));
    // On failure no thread has been started, so the Impl can be dropped without stop().
    if (auto listening = impl->listen(certificate_pem, key_pem); !listening)
        return std::move(listening).take_error();
    return std::unique_ptr<FakeTmdb>(new FakeTmdb(std::move(impl)));
}

FakeTmdb::FakeTmdb(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

FakeTmdb::~FakeTmdb() {
    m_impl->stop();
}

std::string FakeTmdb::host() const {
    return "127.0.0.1:" + std::to_string(m_impl->port());
}

std::vector<std::string> FakeTmdb::targets() const {
    return m_impl->targets();
}

} // namespace orvane::testing
