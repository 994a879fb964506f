// The media proxy's relay beside a direct transfer of the same file from the fake NAS over
// HTTPS, and the proxy's peak memory growth while it relays. Targets: throughput at least 0.9 of
// the direct transfer; peak resident memory growth under 32 MB.
//
// The relay is read as the web view's player reads it: over a socket of its own, outside the
// program's network thread (the player lives in another process). Read by the program's own
// HTTP client instead, the reader and the proxy's upstream share that one thread and the relay
// looks slower than it is; that figure is printed too, for comparison.
//
// How the figures are taken, so that the two ways of reading meet the same conditions: both read
// a smaller file once before the rounds; from round to round the direct and the relayed read take
// turns at going first (of two reads in a row the second was often the faster, by a fifth and
// more on a busy machine); the program's client reads the relay once, after the rounds; the fake
// NAS runs in a process of its own (see NasProcess). The ratio compares the best of the rounds on
// each side; each round's figures, their ratio and the CPU time the bench's process spent on each
// transfer are printed as well.
//
// Options: --rounds N (6, so that each way goes first as often), --mib N (the file's size, 2048),
// --only direct|player (that way of reading alone, for a profile), --nas-here (the fake NAS in the
// bench's own process).

#include "connection/dsm/dsm_request.hpp"
#include "connection/http/http_client.hpp"
#include "connection/login/dsm_login.hpp"
#include "core/base/runtime.hpp"
#include "media/proxy/media_proxy.hpp"
#include "media/proxy/proxy_access.hpp"
#include "tests/fake_dsm/fake_dsm.hpp"

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace asio = boost::asio;
using namespace orvane;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t warm_up_bytes = 256ull << 20;

std::size_t status_kilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field))
            return std::stoull(line.substr(std::string_view(field).size()));
    return 0;
}

double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Bytes per second of one whole read of `url`, or 0 when it failed.
asio::awaitable<double> read_all(std::string url, std::uint64_t expected, HttpClientOptions options,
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
    if (total != expected) {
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
double read_as_player(std::uint16_t port, const std::string& target, std::uint64_t expected) {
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
    if (error != asio::error::eof || total != expected) {
        std::fprintf(stderr, "player: %llu bytes, %s\n", static_cast<unsigned long long>(total),
                     error.message().c_str());
        return 0.0;
    }
    std::chrono::duration<double> took = Clock::now() - started;
    return static_cast<double>(total) / took.count();
}

// The middle value; the lower middle one of an even count.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

double best(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

std::string listed(const std::vector<double>& values, const char* format) {
    std::string text;
    for (double value : values) {
        char one[32];
        std::snprintf(one, sizeof one, format, value);
        text += (text.empty() ? "" : ", ") + std::string(one);
    }
    return text;
}

// The fake NAS in a process, and a session, of its own. A real NAS is another machine, so its
// work (the TLS encryption of every byte, on one thread, the busiest of all) does not share the
// program's CPU time. In the bench's process it shared the process's scheduling group with the
// proxy's threads: on a busy machine the relay's reading then slowed the NAS down, and the
// ratio swung with the machine's load.
class NasProcess {
  public:
    // Before any thread of the bench exists, so that the fork copies none.
    static std::optional<NasProcess> start() {
        int ready[2];
        int alive[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(alive, O_CLOEXEC) != 0)
            return std::nullopt;
        pid_t pid = fork();
        if (pid < 0)
            return std::nullopt;
        if (pid == 0) {
            close(ready[0]);
            close(alive[1]);
            serve(ready[1], alive[0]);
        }
        close(ready[1]);
        close(alive[0]);
        NasProcess nas(pid, alive[1]);
        std::string line;
        char byte = 0;
        while (read(ready[0], &byte, 1) == 1 && byte != '\n')
            line += byte;
        close(ready[0]);
        auto blank = line.find(' ');
        nas.m_https = static_cast<std::uint16_t>(std::atoi(line.substr(0, blank).c_str()));
        if (nas.m_https == 0 || blank == std::string::npos) {
            std::fprintf(stderr, "fake NAS: %s\n", line.c_str());
            return std::nullopt;
        }
        nas.m_fingerprint = line.substr(blank + 1);
        return nas;
    }

    NasProcess(NasProcess&& other) noexcept
        : m_pid(std::exchange(other.m_pid, -1)), m_alive(std::exchange(other.m_alive, -1)),
          m_https(other.m_https), m_fingerprint(std::move(other.m_fingerprint)) {}
    NasProcess& operator=(NasProcess&&) = delete;
    ~NasProcess() {
        if (m_pid < 0)
            return;
        close(m_alive);
        waitpid(m_pid, nullptr, 0);
    }

    std::uint16_t https() const { return m_https; }
    const std::string& fingerprint() const { return m_fingerprint; }

  private:
    NasProcess(pid_t pid, int alive) : m_pid(pid), m_alive(alive) {}

    // In the child: serves until the bench's end of `alive` closes.
    [[noreturn]] static void serve(int ready, int alive) {
        setsid();
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        auto started = fake_dsm::FakeDsm::start({});
        std::string line = started ? std::to_string((*started)->ports().https) + " " +
                                         (*started)->certificate_fingerprint() + "\n"
                                   : "0 " + started.error() + "\n";
        if (write(ready, line.data(), line.size()) < 0)
            _exit(1);
        char byte = 0;
        while (read(alive, &byte, 1) > 0) {
        }
        _exit(0);
    }

    pid_t m_pid;
    int m_alive;
    std::uint16_t m_https = 0;
    std::string m_fingerprint;
};

struct Options {
    int rounds = 6;
    std::uint64_t file_bytes = 2ull << 30;
    // This way of reading alone; none: both, and their ratio.
    std::string only;
    bool nas_here = false;
};

std::optional<Options> options_of(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--rounds" && i + 1 < argc)
            options.rounds = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--mib" && i + 1 < argc)
            options.file_bytes = std::max(1ull, std::strtoull(argv[++i], nullptr, 10)) << 20;
        else if (argument == "--only" && i + 1 < argc)
            options.only = argv[++i];
        else if (argument == "--nas-here")
            options.nas_here = true;
        else
            return std::nullopt;
    }
    if (!options.only.empty() && options.only != "direct" && options.only != "player")
        return std::nullopt;
    return options;
}

// One transfer's rate, in bytes per second (0 when it failed), and the CPU time the bench's
// process spent meanwhile.
struct Measured {
    double rate = 0;
    double cpu_seconds = 0;
};

template <class Read> Measured measured(Read read) {
    auto cpu_before = process_cpu_seconds();
    double rate = read();
    return {rate, process_cpu_seconds() - cpu_before};
}

} // namespace

int main(int argc, char** argv) {
    auto options = options_of(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: %s [--rounds N] [--mib N] [--only direct|player] [--nas-here]\n",
                     argv[0]);
        return 2;
    }
    // The NAS's own process comes first, while the bench has no other thread.
    std::optional<NasProcess> nas_process = options->nas_here ? std::nullopt : NasProcess::start();
    std::unique_ptr<fake_dsm::FakeDsm> nas_here;
    std::uint16_t nas_port = 0;
    std::string nas_fingerprint;
    if (nas_process) {
        nas_port = nas_process->https();
        nas_fingerprint = nas_process->fingerprint();
    } else if (options->nas_here) {
        auto started = fake_dsm::FakeDsm::start({});
        if (!started) {
            std::fprintf(stderr, "fake NAS: %s\n", started.error().c_str());
            return 1;
        }
        nas_here = std::move(started).value();
        nas_port = nas_here->ports().https;
        nas_fingerprint = nas_here->certificate_fingerprint();
    } else {
        return 1;
    }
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

    auto session = new_session("127.0.0.1", nas_port, true,
                               session_client_options(std::chrono::seconds(20), nas_fingerprint));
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
    ProxyTarget nas{"127.0.0.1", nas_port, true, *session.sid, nas_fingerprint, session.syno_token};
    asio::co_spawn(
        pool, [target, nas]() -> asio::awaitable<void> { *co_await target->lock() = nas; },
        asio::use_future)
        .get();

    HttpClientOptions direct_options;
    direct_options.certificates = CertificateCheck::verify_or_pinned;
    direct_options.pinned_certificate = nas_fingerprint;
    std::vector<HttpHeader> token_header;
    if (session.syno_token)
        token_header.push_back({"X-SYNO-TOKEN", *session.syno_token});
    auto path_of = [](std::uint64_t bytes) {
        return "/generated/" + std::to_string(bytes) + "/film.mkv";
    };
    auto proxy_target = [&](std::uint64_t bytes) {
        return "/stream?path=" + path_of(bytes) + "&token=" + proxy_access_token();
    };
    auto direct = [&](std::uint64_t bytes) {
        auto url = "https://127.0.0.1:" + std::to_string(nas_port) +
                   "/webapi/entry.cgi?api=SYNO.FileStation.Download&version=2&method=download"
                   "&path=" +
                   path_of(bytes) + "&_sid=" + *session.sid;
        return measured([&] {
            return asio::co_spawn(pool, read_all(url, bytes, direct_options, token_header),
                                  asio::use_future)
                .get();
        });
    };
    std::size_t peak_growth = 0;
    auto relayed = [&](std::uint64_t bytes) {
        // The proxy's growth alone: the peak is taken afresh around each relayed read.
        std::ofstream("/proc/self/clear_refs") << "5";
        auto before = status_kilobytes("VmRSS:");
        auto result =
            measured([&] { return read_as_player(proxy_port, proxy_target(bytes), bytes); });
        auto peak = status_kilobytes("VmHWM:");
        if (peak > before)
            peak_growth = std::max(peak_growth, peak - before);
        return result;
    };
    auto shared = [&](std::uint64_t bytes) {
        auto url = "http://127.0.0.1:" + std::to_string(proxy_port) + proxy_target(bytes);
        return asio::co_spawn(pool, read_all(url, bytes, {}, {}), asio::use_future).get();
    };
    bool both = options->only.empty();
    bool with_direct = both || options->only == "direct";
    bool with_player = both || options->only == "player";

    // Neither way pays alone for what the run's first transfers set up (the heap, the NAS's and
    // the client's first buffers and connections).
    if ((with_direct && direct(warm_up_bytes).rate <= 0) ||
        (with_player && relayed(warm_up_bytes).rate <= 0)) {
        std::fprintf(stderr, "the warm-up transfer failed\n");
        return 1;
    }

    const double gib = static_cast<double>(options->file_bytes) / (1 << 30);
    std::printf("file: %.1f GiB, %d rounds; MB/s, and the bench's CPU seconds per GiB (the NAS's "
                "%s)\n",
                gib, options->rounds, options->nas_here ? "included" : "not included");
    std::vector<double> directs, players, ratios, direct_cpu, player_cpu;
    for (int round = 0; round < options->rounds; ++round) {
        Measured direct_read, player_read;
        bool relayed_first = round % 2 == 1;
        if (relayed_first && with_player)
            player_read = relayed(options->file_bytes);
        if (with_direct)
            direct_read = direct(options->file_bytes);
        if (!relayed_first && with_player)
            player_read = relayed(options->file_bytes);
        if ((with_direct && direct_read.rate <= 0) || (with_player && player_read.rate <= 0)) {
            std::fprintf(stderr, "a transfer failed\n");
            return 1;
        }
        std::printf("round %d:", round + 1);
        if (with_direct) {
            directs.push_back(direct_read.rate);
            direct_cpu.push_back(direct_read.cpu_seconds / gib);
            std::printf(" direct %.0f (%.2f s)", direct_read.rate / 1e6, direct_cpu.back());
        }
        if (with_player) {
            players.push_back(player_read.rate);
            player_cpu.push_back(player_read.cpu_seconds / gib);
            std::printf("%s relayed %.0f (%.2f s)", with_direct ? "," : "", player_read.rate / 1e6,
                        player_cpu.back());
        }
        if (both) {
            ratios.push_back(player_read.rate / direct_read.rate);
            std::printf(", ratio %.2f%s", ratios.back(), relayed_first ? " (relayed first)" : "");
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    if (with_direct)
        std::printf("direct from the NAS: best %.0f, median %.0f MB/s; median %.2f CPU s per GiB\n",
                    best(directs) / 1e6, median(directs) / 1e6, median(direct_cpu));
    if (with_player)
        std::printf("through the proxy, read as a player: best %.0f, median %.0f MB/s; median %.2f "
                    "CPU s per GiB\n",
                    best(players) / 1e6, median(players) / 1e6, median(player_cpu));
    if (!both)
        return 0;

    // Once, after the rounds, so that no round's reads follow this one of another kind.
    double shared_rate = shared(options->file_bytes);
    if (shared_rate <= 0) {
        std::fprintf(stderr, "a transfer failed\n");
        return 1;
    }
    double ratio = best(players) / best(directs);
    double growth_mb = static_cast<double>(peak_growth) / 1024.0;
    std::printf(
        "through the proxy, read by the program's client, once: %.0f MB/s (%.2f of the best "
        "direct)\n",
        shared_rate / 1e6, shared_rate / best(directs));
    std::printf("the rounds' ratios: %s; median %.2f\n", listed(ratios, "%.2f").c_str(),
                median(ratios));
    std::printf("throughput ratio, best relayed over best direct: %.2f (target >= 0.90): %s\n",
                ratio, ratio >= 0.9 ? "met" : "NOT met");
    std::printf("peak resident growth while relaying: %.1f MB (target < 32 MB): %s\n", growth_mb,
                growth_mb < 32 ? "met" : "NOT met");
    return 0;
}
