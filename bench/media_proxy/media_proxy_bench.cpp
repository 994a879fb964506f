// The media proxy's relay beside a direct transfer of the same file from the fake NAS over
// HTTPS, and the proxy's peak memory growth while it relays. Targets: throughput at least 0.9 of
// the direct transfer; peak resident memory growth under 32 MB.
//
// The relay is read as the web view's player reads it: over a socket of its own, outside the
// program's network thread (the player lives in another process). Read by the program's own
// HTTP client instead, the reader and the proxy's upstream share that one thread and the relay
// looks slower than it is; that figure is printed too, for comparison.

#include "connection/dsm/dsm_request.hpp"
#include "connection/http/http_client.hpp"
#include "connection/login/dsm_login.hpp"
#include "core/base/runtime.hpp"
#include "media/proxy/media_proxy.hpp"
#include "media/proxy/proxy_access.hpp"
#include "tests/fake_dsm/fake_dsm.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace asio = boost::asio;
using namespace orvane;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t file_bytes = 2ull << 30;
constexpr int rounds = 3;

std::size_t status_kilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field))
            return std::stoull(line.substr(std::string_view(field).size()));
    return 0;
}

// Bytes per second of one whole read of `url`, or 0 when it failed.
asio::awaitable<double> read_all(std::string url, HttpClientOptions options,
                                 std::vector<HttpHeader> headers) {
    HttpClient client(std::move(options));
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    auto started = Clock::now();
    auto opened = co_await client.open_stream(std::move(request));
    if (auto* failure = std::get_if<HttpFailure>(&opened)) {
        std::fprintf(stderr, "transfer not started: %s\n", failure->description.c_str());
        co_return 0.0;
    }
    auto& stream = std::get<HttpStreamStart>(opened);
    std::uint64_t total = 0;
    std::string start_of_body; // what a failure's answer says
    for (;;) {
        auto piece = co_await stream.body->next();
        if (auto* failure = std::get_if<HttpFailure>(&piece)) {
            std::fprintf(stderr, "transfer broken: %s\n", failure->description.c_str());
            co_return 0.0;
        }
        const auto& body = std::get<HttpReply>(piece).body;
        if (body.empty())
            break;
        if (start_of_body.size() < 200)
            start_of_body += body.substr(0, 200 - start_of_body.size());
        total += body.size();
    }
    if (total != file_bytes) {
        std::fprintf(stderr, "transfer short: %llu bytes (status %ld): %s\n",
                     static_cast<unsigned long long>(total), stream.head.status,
                     stream.head.status >= 400 ? start_of_body.c_str() : "");
        co_return 0.0;
    }
    std::chrono::duration<double> took = Clock::now() - started;
    co_return static_cast<double>(total) / took.count();
}

// Bytes per second of one whole read of the proxy's `target` over a plain blocking socket, or 0
// when it failed.
double read_as_player(std::uint16_t port, const std::string& target) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    boost::system::error_code error;
    auto started = Clock::now();
    socket.connect({asio::ip::make_address_v4("127.0.0.1"), port}, error);
    if (error) {
        std::fprintf(stderr, "player: %s\n", error.message().c_str());
        return 0.0;
    }
    auto request = "GET " + target + " HTTP/1.1\r\nHost: localhost:" + std::to_string(port) +
                   "\r\nConnection: close\r\n\r\n";
    asio::write(socket, asio::buffer(request), error);
    asio::streambuf head;
    auto head_size = asio::read_until(socket, head, "\r\n\r\n", error);
    if (error) {
        std::fprintf(stderr, "player: no answer: %s\n", error.message().c_str());
        return 0.0;
    }
    std::string head_text(asio::buffers_begin(head.data()),
                          asio::buffers_begin(head.data()) + static_cast<long>(head_size));
    if (!head_text.starts_with("HTTP/1.1 200")) {
        std::fprintf(stderr, "player: %s\n", head_text.substr(0, head_text.find('\r')).c_str());
        return 0.0;
    }
    std::uint64_t total = head.size() - head_size; // body bytes read along with the head
    std::vector<char> piece(256 * 1024);
    for (;;) {
        auto n = socket.read_some(asio::buffer(piece), error);
        total += n;
        if (error)
            break;
    }
    if (error != asio::error::eof || total != file_bytes) {
        std::fprintf(stderr, "player: %llu bytes, %s\n", static_cast<unsigned long long>(total),
                     error.message().c_str());
        return 0.0;
    }
    std::chrono::duration<double> took = Clock::now() - started;
    return static_cast<double>(total) / took.count();
}

} // namespace

int main() {
    auto started = fake_dsm::FakeDsm::start({});
    if (!started) {
        std::fprintf(stderr, "fake NAS: %s\n", started.error().c_str());
        return 1;
    }
    auto dsm = std::move(started).value();
    // The program's own pool, which outlives every transfer, as it does in the program.
    asio::any_io_executor pool = worker_executor();
    auto target = make_slot<std::optional<ProxyTarget>>();
    auto port = make_slot<std::uint16_t>(0);
    asio::co_spawn(pool, start_media_proxy(target, port), asio::use_future).get();
    auto proxy_port =
        asio::co_spawn(
            pool, [port]() -> asio::awaitable<std::uint16_t> { co_return *co_await port->lock(); },
            asio::use_future)
            .get();

    auto session = new_session(
        "127.0.0.1", dsm->ports().https, true,
        session_client_options(std::chrono::seconds(20), dsm->certificate_fingerprint()));
    LoginCredentials credentials{"admin", "admin-pass", std::nullopt, std::nullopt};
    auto logged_in = asio::co_spawn(
                         pool,
                         [&]() -> asio::awaitable<bool> {
                             auto exchange = co_await login_core(session, credentials);
                             co_return exchange.result&& session.sid;
                         },
                         asio::use_future)
                         .get();
    if (!logged_in) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    // Named and copied in: g++ 12 leaves a braced temporary assigned after a co_await pointing
    // into the coroutine's frame, which is freed before the proxy reads the target (valgrind
    // showed the relays reading a freed frame, hence the 502s and the abort at exit).
    ProxyTarget nas{
        "127.0.0.1",       dsm->ports().https, true, *session.sid, dsm->certificate_fingerprint(),
        session.syno_token};
    asio::co_spawn(
        pool, [target, nas]() -> asio::awaitable<void> { *co_await target->lock() = nas; },
        asio::use_future)
        .get();

    auto path = "/generated/" + std::to_string(file_bytes) + "/film.mkv";
    HttpClientOptions direct_options;
    direct_options.certificates = CertificateCheck::verify_or_pinned;
    direct_options.pinned_certificate = dsm->certificate_fingerprint();
    std::vector<HttpHeader> token_header;
    if (session.syno_token)
        token_header.push_back({"X-SYNO-TOKEN", *session.syno_token});
    auto direct_url = "https://127.0.0.1:" + std::to_string(dsm->ports().https) +
                      "/webapi/entry.cgi?api=SYNO.FileStation.Download&version=2&method=download"
                      "&path=" +
                      path + "&_sid=" + *session.sid;
    auto proxy_target = "/stream?path=" + path + "&token=" + proxy_access_token();
    auto proxy_url = "http://127.0.0.1:" + std::to_string(proxy_port) + proxy_target;

    double best_direct = 0;
    double best_proxied = 0;
    double best_shared = 0;
    std::size_t peak_growth = 0;
    for (int round = 0; round < rounds; ++round) {
        best_direct = std::max(
            best_direct, asio::co_spawn(pool, read_all(direct_url, direct_options, token_header),
                                        asio::use_future)
                             .get());
        // The proxy's growth alone: the peak is taken afresh around each relayed read.
        std::ofstream("/proc/self/clear_refs") << "5";
        auto before = status_kilobytes("VmRSS:");
        best_proxied = std::max(best_proxied, read_as_player(proxy_port, proxy_target));
        auto peak = status_kilobytes("VmHWM:");
        if (peak > before)
            peak_growth = std::max(peak_growth, peak - before);
        best_shared = std::max(
            best_shared, asio::co_spawn(pool, read_all(proxy_url, {}, {}), asio::use_future).get());
    }
    if (best_direct <= 0 || best_proxied <= 0 || best_shared <= 0) {
        std::fprintf(stderr, "a transfer failed\n");
        return 1;
    }
    double ratio = best_proxied / best_direct;
    double growth_mb = static_cast<double>(peak_growth) / 1024.0;
    std::printf("file: %.1f GiB, best of %d rounds\n", static_cast<double>(file_bytes) / (1 << 30),
                rounds);
    std::printf("direct from the NAS: %.0f MB/s\n", best_direct / 1e6);
    std::printf("through the proxy, read as a player: %.0f MB/s\n", best_proxied / 1e6);
    std::printf("through the proxy, read by the program's client: %.0f MB/s (%.2f of direct)\n",
                best_shared / 1e6, best_shared / best_direct);
    std::printf("throughput ratio: %.2f (target >= 0.90): %s\n", ratio,
                ratio >= 0.9 ? "met" : "NOT met");
    std::printf("peak resident growth while relaying: %.1f MB (target < 32 MB): %s\n", growth_mb,
                growth_mb < 32 ? "met" : "NOT met");
    return 0;
}
