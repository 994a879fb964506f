/*
 * Runs a small HTTP server on loopback that answers requests itself or hands them to a relay.
 * start_media_proxy opens the listener, makes the token and spawns the accept loop on the gate's
 * strand; that loop spawns a coroutine on the worker executor for each connection it accepts. A
 * connection reads its requests one after another, and each is routed, checked against the caller
 * and the current target, then refused or relayed. The accept loop and the ending connections
 * share the count of open connections, which is why both change it on the strand.
 */
#include "media/proxy/media_proxy.hpp"

#include "core/base/result.hpp"
#include "media/proxy/proxy_access.hpp"
#include "media/proxy/proxy_routes.hpp"
#include "media/proxy/relay.hpp"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace orvane {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// A client that opens a connection and sends nothing must not hold it for ever.
constexpr std::chrono::seconds request_read_limit{30};

// Connections held at once. Far below the process's descriptor limit, so a flood of them
// leaves descriptors for the NAS session, the store and the proxy's own upstream connections;
// further callers wait in the listener's queue, costing the process nothing.
constexpr int connection_limit = 256;

// After a failed accept (out of descriptors) the listener waits before it tries again, longer
// each time up to the last step, so that the failure does not spin a thread.
constexpr std::chrono::milliseconds first_accept_pause{50};
constexpr std::chrono::milliseconds last_accept_pause{1000};

// A request of the proxy carries no body worth reading.
constexpr std::uint64_t request_body_limit = 16 * 1024;

// Counts open connections and wakes the accept loop when one closes; touched on its strand.
struct ConnectionGate {
    explicit ConnectionGate(const asio::any_io_executor& executor)
        : strand(asio::make_strand(executor)), freed(strand) {}
    asio::strand<asio::any_io_executor> strand;
    asio::steady_timer freed;
    // Raised by the accept loop before it spawns a connection and lowered by that connection's
    // GatePass.
    int open = 0;
};

// Gives its connection's place back when the connection ends, however it ends.
class GatePass {
  public:
    explicit GatePass(std::shared_ptr<ConnectionGate> gate) : m_gate(std::move(gate)) {}
    // The moved-from pass is left with a null pointer, so its destructor does nothing and a place
    // is given back once, however often the pass moves on its way into the coroutine.
    GatePass(GatePass&& other) noexcept = default;
    GatePass& operator=(GatePass&&) = delete;
    GatePass(const GatePass&) = delete;
    GatePass& operator=(const GatePass&) = delete;
    ~GatePass() {
        if (!m_gate)
            return;
        // A connection ends on a worker thread, so the count is changed by a handler on the
        // strand. The handler holds its own reference to the gate, which keeps it alive until it
        // has run.
        asio::post(m_gate->strand, [gate = m_gate] {
            --gate->open;
            gate->freed.cancel();
        });
    }

  private:
    std::shared_ptr<ConnectionGate> m_gate;
};

Result<tcp::acceptor> open_listener(const asio::any_io_executor& executor) {
    tcp::acceptor acceptor(executor);
    tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), 0);
    beast::error_code error;
    acceptor.open(endpoint.protocol(), error);
    // Each step runs only when the one before it succeeded, so the error tested at the end is that
    // of the first step that failed.
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error)
        return fail("could not listen on 127.0.0.1: " + error.message());
    return acceptor;
}

Result<std::uint16_t> bound_port(const tcp::acceptor& acceptor) {
    beast::error_code error;
    auto endpoint = acceptor.local_endpoint(error);
    if (error)
        return fail("could not read the listener's address: " + error.message());
    return endpoint.port();
}

// Copies the target while holding the slot's lock and lets go on return, so a long relay works on
// its own copy and does not keep others from the slot.
asio::awaitable<std::optional<ProxyTarget>> copy_target(const ProxyTargetSlot& slot) {
    auto target = co_await slot->lock();
    co_return *target;
}

// A caller counts as the own page only when token, Host and Origin all pass. A missing Host reads
// as empty and fails; a missing Origin is passed on as absent, which is allowed.
Caller caller_of(const ProxyRequest& request, std::uint16_t port) {
    auto query = query_of(request.target());
    auto token = query.find("token");
    auto origin = request.find(http::field::origin);
    bool allowed =
        token != query.end() && is_proxy_access_token(token->second) &&
        is_own_host(request[http::field::host], port) &&
        is_allowed_origin(origin == request.end() ? "" : origin->value(), origin != request.end());
    return allowed ? Caller::own_page : Caller::foreign;
}

asio::awaitable<bool> answer(beast::tcp_stream& stream, const ProxyRequest& request,
                             ProxyAnswer decision) {
    http::response<http::string_body> response(decision.status, request.version());
    response.keep_alive(request.keep_alive());
    if (!decision.body.empty())
        response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = std::move(decision.body);
    response.prepare_payload();
    // The body is cleared only after prepare_payload has set Content-Length, so a HEAD request
    // gets the length a GET would have: a refusal with "Forbidden" announces 9 bytes and sends
    // none.
    if (request.method() == http::verb::head)
        response.body().clear();
    auto [error, written] = co_await http::async_write(stream, response, use_tuple);
    // The result tells serve_connection whether to read another request: false after a failed
    // write or when the connection is not to be kept alive.
    co_return !error && response.keep_alive();
}

asio::awaitable<bool> handle(beast::tcp_stream& stream, const ProxyRequest& request,
                             const ProxyTargetSlot& proxy_target, std::uint16_t port) {
    auto route = route_of(request.target());
    auto caller = caller_of(request, port);
    std::optional<ProxyTarget> target;
    // The slot is locked only for a known route and the own page. For other requests the target
    // stays empty, which does no harm because decide() refuses them before it looks at the target.
    if (route != ProxyRoute::unknown && caller == Caller::own_page)
        target = co_await copy_target(proxy_target);
    auto decision = decide(request.method(), route, caller,
                           target ? TargetPresence::present : TargetPresence::absent);
    // Status 200 comes only with a target present, so past this point *target may be read. The
    // route is then one of the three known ones, which leaves the plain thumbnail for the last
    // line.
    if (decision.status != http::status::ok)
        co_return co_await answer(stream, request, std::move(decision));
    if (route == ProxyRoute::stream)
        co_return co_await relay_stream(stream, request, std::move(*target));
    if (route == ProxyRoute::photo_thumb)
        co_return co_await relay_photo_thumb(stream, request, std::move(*target));
    co_return co_await relay_thumb(stream, request, std::move(*target));
}

// The unnamed GatePass lives in the coroutine's frame as a parameter. Parameters outlast the local
// stream, so the socket is closed before the place is given back.
asio::awaitable<void> serve_connection(tcp::socket socket, ProxyTargetSlot proxy_target,
                                       std::uint16_t port, GatePass) {
    beast::tcp_stream stream(std::move(socket));
    // Kept across requests, since a read may take in bytes of the next request too. The parser, in
    // contrast, serves a single message and is made anew each time.
    beast::flat_buffer buffer;
    for (;;) {
        http::request_parser<http::string_body> parser;
        parser.body_limit(request_body_limit);
        stream.expires_after(request_read_limit);
        auto [read_error, read_bytes] =
            co_await http::async_read(stream, buffer, parser, use_tuple);
        if (read_error)
            break;
        // The limit covers reading a request, idle time between requests included. It is lifted
        // here because an answer, such as a long stream, may take longer.
        stream.expires_never();
        if (!co_await handle(stream, parser.get(), proxy_target, port))
            break;
    }
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

// Completion handler of the spawned coroutines: a null pointer means a normal end, anything else
// is an exception that escaped, which is logged here and goes no further.
void report_failure(std::exception_ptr failure) {
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        std::cerr << "[Orvane] Media proxy connection failed: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "[Orvane] Media proxy connection failed" << std::endl;
    }
}

// Runs on the gate's strand.
asio::awaitable<void> serve(tcp::acceptor acceptor, ProxyTargetSlot proxy_target,
                            std::uint16_t port, std::shared_ptr<ConnectionGate> gate) {
    asio::any_io_executor workers = acceptor.get_executor();
    asio::steady_timer pause(gate->strand);
    auto pause_length = first_accept_pause;
    for (;;) {
        // The count is tested again after every wake. The handler that lowers it runs on this
        // strand, so it cannot run between the test and the start of the wait and be missed.
        while (gate->open >= connection_limit) {
            gate->freed.expires_at(asio::steady_timer::time_point::max());
            co_await gate->freed.async_wait(use_tuple);
        }
        // The new socket is bound to the worker executor, not to the strand, so traffic on
        // connections does not hold up the accept loop.
        auto [error, socket] = co_await acceptor.async_accept(workers, use_tuple);
        // The pending accept was cancelled, as happens when the acceptor is closed, so the loop
        // ends instead of retrying.
        if (error == asio::error::operation_aborted)
            break;
        if (error) {
            // Out of descriptors or memory: trying again at once would fail the same way.
            pause.expires_after(pause_length);
            co_await pause.async_wait(use_tuple);
            // Failures in a row wait 50, 100, 200, 400, 800 and then 1000 ms each time, as 1600 is
            // cut to the limit. One successful accept resets the wait to 50.
            pause_length = std::min(pause_length * 2, last_accept_pause);
            continue;
        }
        pause_length = first_accept_pause;
        // Counted here and not in the new coroutine, so the next turn of the loop already sees it.
        ++gate->open;
        asio::co_spawn(workers,
                       serve_connection(std::move(socket), proxy_target, port, GatePass(gate)),
                       report_failure);
    }
}

} // namespace

asio::awaitable<void> start_media_proxy(ProxyTargetSlot proxy_target, ProxyPortSlot proxy_port) {
    auto executor = co_await asio::this_coro::executor;
    auto listener = open_listener(executor);
    if (!listener) {
        std::cerr << "[Orvane] Media proxy failed to start: " << listener.error() << std::endl;
        co_return;
    }
    auto port = bound_port(*listener);
    if (!port) {
        std::cerr << "[Orvane] Media proxy failed to start: " << port.error() << std::endl;
        co_return;
    }
    proxy_access_token(); // made now, so no request waits for the random source
    std::cout << "[Orvane] Media proxy started on http://localhost:" << *port << std::endl;
    auto gate = std::make_shared<ConnectionGate>(executor);
    // Started on the strand because serve() reads and changes the gate's count without a lock.
    asio::co_spawn(gate->strand,
                   serve(std::move(listener).value(), std::move(proxy_target), *port, gate),
                   report_failure);
    auto stored = co_await proxy_port->lock();
    *stored = *port;
}

} // namespace orvane
