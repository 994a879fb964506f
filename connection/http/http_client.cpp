#include "connection/http/http_client.hpp"

#include "connection/http/certificate_trust.hpp"
#include "connection/http/curl_outcome.hpp"
#include "connection/http/trusted_authorities.hpp"
#include "core/base/runtime.hpp"

#include <algorithm>
#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/defer.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cctype>
#include <curl/curl.h>
#include <openssl/crypto.h>
#include <optional>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace orvane {

namespace asio = boost::asio;

namespace {

using Completion = asio::any_completion_handler<void(HttpOutcome)>;

// A NAS that sends http to https needs one hop; a loop must not keep a command waiting.
constexpr int max_redirects = 5;

// Handles kept for reuse; more are made when more requests run at once.
constexpr std::size_t max_spare_handles = 8;

// Open connections kept for reuse. curl's own bound is four per request still running, so when
// a burst (eight thumbnails at once) thins out to one request, connections the next burst needs
// are closed, and each is then made again with a full handshake.
constexpr long max_kept_connections = 16;

// Bounds of a reply's head, checked as it arrives; a head past them fails as too large, the
// same as a body past its cap. curl itself refuses a single line longer
// than its buffer (CURL_MAX_HTTP_HEADER), and reports that only as running out of memory.
constexpr std::size_t max_header_bytes = 256 * 1024;
constexpr std::size_t max_header_lines = 1000;
constexpr std::size_t curl_header_line_limit = CURL_MAX_HTTP_HEADER;

// The run time's threads outlive main (see runtime.cpp), so a transfer that ends late may free
// its TLS context while the process exits. OpenSSL's own clean-up at exit would free the locks
// that context still takes. It is asked for before anything else touches OpenSSL (static
// initialisation), and the memory goes back with the process.
[[maybe_unused]] const bool openssl_kept_through_exit =
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

void initialise_curl_once() {
    static std::once_flag flag;
    std::call_once(flag, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool holds_line_break_or_nul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A header that would end the header block early or add headers of its own is refused.
bool is_sendable(const HttpHeader& header) {
    return !header.name.empty() && header.name.find_first_of(": \t") == std::string::npos &&
           !holds_line_break_or_nul(header.name) && !holds_line_break_or_nul(header.value);
}

// "32 MB" for a cap of 32 MiB; bytes when it is no whole number of them.
std::string size_text(std::size_t bytes) {
    constexpr std::size_t mega = 1024 * 1024;
    if (bytes >= mega && bytes % mega == 0)
        return std::to_string(bytes / mega) + " MB";
    return std::to_string(bytes) + " bytes";
}

HttpFailure too_large(std::size_t cap) {
    return HttpFailure{HttpStage::reading_body, HttpCause::too_large,
                       "the reply is larger than " + size_text(cap)};
}

HttpFailure header_too_large(bool line_too_long) {
    return HttpFailure{HttpStage::before_head, HttpCause::too_large,
                       line_too_long ? "a reply header is longer than " +
                                           std::to_string(curl_header_line_limit / 1024) + " KB"
                                     : "the reply's headers are larger than " +
                                           std::to_string(max_header_bytes / 1024) + " KB or " +
                                           std::to_string(max_header_lines) + " lines"};
}

bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A request's completion and the executor of the coroutine that awaits it. Move-only on
// purpose: any_completion_handler takes an lvalue of itself for a handler to wrap, and its move
// assignment in this Boost version does exactly that and recurses without end; moves here go
// through its move constructor only.
struct Awaiter {
    Awaiter() = default;
    Awaiter(asio::any_io_executor executor, Completion completion)
        : executor(std::move(executor)), completion(std::move(completion)) {}
    Awaiter(Awaiter&&) = default;
    Awaiter& operator=(Awaiter&& other) noexcept {
        executor = std::move(other.executor);
        Completion taken(std::move(other.completion));
        completion.swap(taken);
        return *this;
    }
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;

    asio::any_io_executor executor;
    Completion completion;
};

// How a finished request's caller goes on. Never inside a curl callback, and never inside the
// call that started the request.
enum class Resumption {
    // Queued on the caller's executor, as a continuation of this thread's work.
    deferred,
    // In this thread at once, when it runs the caller's executor: after a socket event nothing
    // else in the engine waits, and handing the caller to another thread of the pool would
    // cost a wake-up per request.
    here,
};

void complete(Awaiter awaiter, HttpOutcome outcome, Resumption resumption = Resumption::deferred) {
    auto executor = awaiter.executor;
    auto resume = [awaiter = std::move(awaiter), outcome = std::move(outcome)]() mutable {
        std::move(awaiter.completion)(std::move(outcome));
    };
    if (resumption == Resumption::here)
        asio::dispatch(executor, std::move(resume));
    else
        asio::defer(executor, std::move(resume));
}

// Sets a flag for the life of a scope and restores its earlier value.
class FlagScope {
  public:
    FlagScope(bool& flag, bool value) : m_flag(flag), m_saved(std::exchange(flag, value)) {}
    ~FlagScope() { m_flag = m_saved; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& m_flag;
    bool m_saved;
};

// A streamed reply keeps about this much unread before its connection is paused; curl hands over
// at most 16 KiB at a time, so the buffer never grows past this and one such piece. 128 KiB,
// which a loopback NAS fills in about a third of a millisecond, held the transfer back whenever
// its reader was that late on a busy machine (the proxy's relay went from a median 0.90 of a
// direct read to 0.95 over six alternate runs, with a wide spread); a reader that comes late
// takes what gathered as one piece, one write instead of many.
constexpr std::size_t stream_buffer_bytes = 1024 * 1024;

// A waiting reader gets what gathered once curl has read all that the socket held (the end of a
// socket action), or as soon as this much has gathered while curl reads on. Handed on at each of
// curl's 16 KiB writes instead, a reader that kept up with the NAS was woken on another thread,
// and the proxy's relay wrote to its player, once per 16 KiB.
constexpr std::size_t stream_piece_bytes = 256 * 1024;

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

} // namespace

// The reading side of a streamed transfer; touched only on the engine's strand.
class HttpStream::State {
  public:
    CURL* easy = nullptr; // none once the transfer has ended or been called off
    HttpReply head;       // the head being read, then the final one
    bool head_ready = false;
    std::string pending; // received, not yet taken by the reader
    bool paused = false;
    bool ended = false;
    std::optional<HttpFailure> failure;
    std::optional<Awaiter> head_waiter;
    std::optional<Awaiter> piece_waiter;
};

namespace {

// What gathered, to the reader waiting for it.
void hand_over_piece(HttpStream::State& stream) {
    HttpReply piece;
    piece.body = std::exchange(stream.pending, {});
    complete(std::move(*std::exchange(stream.piece_waiter, std::nullopt)), std::move(piece));
}

} // namespace

// Drives curl's multi interface from Asio: curl says which sockets it waits on and when its
// timer runs out; the reactor waits for them and hands each event back to curl. Everything
// touching curl runs on one strand.
class HttpClient::Engine : public std::enable_shared_from_this<Engine> {
  public:
    Engine(const asio::any_io_executor& executor, HttpClientOptions options);
    ~Engine();

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const asio::strand<asio::any_io_executor>& strand() const { return m_strand; }

    void start(HttpRequest request, Awaiter awaiter);
    void start_stream(HttpRequest request, std::shared_ptr<HttpStream::State> stream,
                      Awaiter awaiter);
    void next_piece(const std::shared_ptr<HttpStream::State>& stream, Awaiter awaiter);
    void abort_stream(const std::shared_ptr<HttpStream::State>& stream);

  private:
    struct Watch {
        explicit Watch(const asio::strand<asio::any_io_executor>& strand) : descriptor(strand) {}
        asio::posix::stream_descriptor descriptor;
        curl_socket_t fd = CURL_SOCKET_BAD;
        int wanted = 0;
        bool reading = false;
        bool writing = false;
        bool gone = false;
        // Bumped when queued waits are called off; a wait from an earlier round is stale.
        unsigned round = 0;
        // Opened by the engine: it stays with the reactor until curl closes it, so a kept
        // connection costs no registration per request.
        bool owned = false;
    };

    struct Transfer {
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        HttpRequest request;
        HttpReply reply;
        bool head_received = false;
        bool body_started = false;
        bool too_large = false;
        bool head_too_large = false;
        std::size_t header_bytes = 0;
        std::size_t header_lines = 0;
        int redirects = 0;
        // curl's own text; it may name the host and is only ever inspected.
        char curl_error[CURL_ERROR_SIZE] = {};
        std::chrono::steady_clock::time_point started;
        Awaiter awaiter;
        // Set for a streamed reply: the body goes there instead of into `reply`.
        std::shared_ptr<HttpStream::State> stream;
    };

    static int on_socket_change(CURL* easy, curl_socket_t fd, int what, void* engine,
                                void* assigned);
    static int on_timer_change(CURLM* multi, long timeout_ms, void* engine);
    static size_t on_body(char* data, size_t size, size_t count, void* transfer);
    static size_t on_header(char* data, size_t size, size_t count, void* transfer);
    static curl_socket_t on_open_socket(void* engine, curlsocktype purpose, curl_sockaddr* address);
    static int on_close_socket(void* engine, curl_socket_t fd);
    static CURLcode on_ssl_context(CURL* easy, void* ssl_context, void* trust);

    CertificateTrust& trust_for(const std::string& host);

    bool configure(Transfer& transfer);
    bool set_remaining_time(Transfer& transfer);
    bool add(std::unique_ptr<Transfer> transfer);
    std::shared_ptr<Watch> register_socket(curl_socket_t fd);
    void watch_socket(curl_socket_t fd, int what, bool first_report);
    void unwatch_socket(curl_socket_t fd);
    void forget_socket(curl_socket_t fd);
    void set_deadline(std::chrono::steady_clock::time_point deadline);
    void start_timer(std::chrono::steady_clock::time_point at);
    void on_timer_expired();
    void arm(const std::shared_ptr<Watch>& watch);
    void wait(const std::shared_ptr<Watch>& watch, asio::posix::descriptor_base::wait_type type);
    void act(const std::shared_ptr<Watch>& watch, int direction);
    void on_timeout();
    void collect_finished();
    void hand_over_gathered();
    void finish(CURL* easy, CURLcode code);
    void finish_stream(std::unique_ptr<Transfer> transfer, CURLcode code);
    static void read_stream_header(Transfer& transfer, std::string_view line);
    static size_t on_stream_body(Transfer& transfer, char* data, size_t bytes);
    bool follow_redirect(std::unique_ptr<Transfer>& transfer);
    void release(std::unique_ptr<Transfer> transfer);
    Resumption resumption() const;
    CURL* take_handle();

    asio::strand<asio::any_io_executor> m_strand;
    asio::steady_timer m_timer;
    // When curl wants its time-out action; the timer may run out earlier and is then only
    // restarted, since re-arming it on every change costs a system call per request.
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    bool m_timer_waiting = false;
    HttpClientOptions m_options;
    CURLM* m_multi = nullptr;
    std::unordered_map<curl_socket_t, std::shared_ptr<Watch>> m_watches;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> m_transfers;
    std::vector<CURL*> m_spare_handles;
    // One per host; the handshakes of cached connections may refer to it until the multi
    // handle is cleaned up.
    std::unordered_map<std::string, std::unique_ptr<CertificateTrust>> m_trust;
    bool m_closing = false;
    // Inside curl_multi_add_handle: a begin-at-once request from curl is carried out after it.
    bool m_adding = false;
    bool m_begin_due = false;
    // Handling a socket event or a time-out, not a call from a requester.
    bool m_after_event = false;
};

HttpClient::Engine::Engine(const asio::any_io_executor& executor, HttpClientOptions options)
    : m_strand(asio::make_strand(executor)), m_timer(m_strand), m_options(std::move(options)) {
    initialise_curl_once();
    m_multi = curl_multi_init();
    if (m_multi == nullptr)
        return;
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &Engine::on_socket_change);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Engine::on_timer_change);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, max_kept_connections);
}

HttpClient::Engine::~Engine() {
    m_closing = true;
    // The reactor lets go of the sockets here; curl closes them while it cleans up, through
    // on_close_socket.
    for (auto& [fd, watch] : m_watches) {
        watch->gone = true;
        watch->descriptor.release();
    }
    m_watches.clear();
    m_timer.cancel();
    for (auto& [easy, transfer] : m_transfers) {
        curl_multi_remove_handle(m_multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(transfer->headers);
    }
    m_transfers.clear();
    for (CURL* easy : m_spare_handles)
        curl_easy_cleanup(easy);
    if (m_multi != nullptr)
        curl_multi_cleanup(m_multi);
}

void HttpClient::Engine::start(HttpRequest request, Awaiter awaiter) {
    FlagScope starting(m_after_event, false);
    if (m_multi == nullptr)
        return complete(std::move(awaiter), http_refusal("HTTP client unavailable"));
    if (!http_host_of(request.url))
        return complete(std::move(awaiter), http_refusal("invalid address"));
    if (!std::all_of(request.headers.begin(), request.headers.end(), is_sendable))
        return complete(std::move(awaiter), http_refusal("invalid header value"));

    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->awaiter = std::move(awaiter);
    transfer->started = std::chrono::steady_clock::now();
    transfer->easy = take_handle();
    if (transfer->easy == nullptr || !configure(*transfer)) {
        auto refused = std::move(transfer->awaiter);
        release(std::move(transfer));
        return complete(std::move(refused), http_refusal("invalid request"));
    }
    add(std::move(transfer));
}

void HttpClient::Engine::start_stream(HttpRequest request,
                                      std::shared_ptr<HttpStream::State> stream, Awaiter awaiter) {
    FlagScope starting(m_after_event, false);
    request.redirects = Redirects::none;
    request.max_body_bytes.reset();
    if (m_multi == nullptr)
        return complete(std::move(awaiter), http_refusal("HTTP client unavailable"));
    if (!http_host_of(request.url))
        return complete(std::move(awaiter), http_refusal("invalid address"));
    if (!std::all_of(request.headers.begin(), request.headers.end(), is_sendable))
        return complete(std::move(awaiter), http_refusal("invalid header value"));

    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->started = std::chrono::steady_clock::now();
    transfer->easy = take_handle();
    if (transfer->easy == nullptr || !configure(*transfer)) {
        release(std::move(transfer));
        return complete(std::move(awaiter), http_refusal("invalid request"));
    }
    stream->easy = transfer->easy;
    stream->head_waiter.emplace(std::move(awaiter));
    transfer->stream = std::move(stream);
    add(std::move(transfer));
}

void HttpClient::Engine::next_piece(const std::shared_ptr<HttpStream::State>& stream,
                                    Awaiter awaiter) {
    if (!stream->pending.empty()) {
        HttpReply piece;
        piece.body = std::exchange(stream->pending, {});
        complete(std::move(awaiter), std::move(piece));
        if (stream->paused && stream->easy != nullptr) {
            stream->paused = false;
            // curl may hand over what it held back at once, into the emptied buffer.
            curl_easy_pause(stream->easy, CURLPAUSE_CONT);
        }
        return;
    }
    if (stream->ended) {
        if (stream->failure)
            return complete(std::move(awaiter), *stream->failure);
        return complete(std::move(awaiter), HttpReply{});
    }
    stream->piece_waiter.emplace(std::move(awaiter));
}

void HttpClient::Engine::abort_stream(const std::shared_ptr<HttpStream::State>& stream) {
    if (stream->easy != nullptr) {
        auto found = m_transfers.find(stream->easy);
        // A half-read connection is of no use to anyone: it is closed, not kept.
        curl_easy_setopt(stream->easy, CURLOPT_FORBID_REUSE, 1L);
        curl_multi_remove_handle(m_multi, stream->easy);
        if (found != m_transfers.end()) {
            auto transfer = std::move(found->second);
            m_transfers.erase(found);
            transfer->stream.reset();
            release(std::move(transfer));
        }
        stream->easy = nullptr;
    }
    stream->ended = true;
    HttpFailure gone{HttpStage::reading_body, HttpCause::other, "transfer called off"};
    if (stream->head_waiter)
        complete(std::move(*std::exchange(stream->head_waiter, std::nullopt)), gone);
    if (stream->piece_waiter)
        complete(std::move(*std::exchange(stream->piece_waiter, std::nullopt)), gone);
}

bool HttpClient::Engine::configure(Transfer& transfer) {
    CURL* easy = transfer.easy;
    const auto& request = transfer.request;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.curl_error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Engine::on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Engine::on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Engine::on_open_socket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Engine::on_close_socket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    if (m_options.certificates == CertificateCheck::accept_any) {
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    if (m_options.certificates == CertificateCheck::verify_or_pinned) {
        // The host name is checked inside the handshake, where a pinned certificate may carry
        // any name; a resumed TLS session would skip that check.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Engine::on_ssl_context);
        auto& trust = trust_for(http_host_of(request.url).value_or(""));
        trust.refused_fingerprint.reset();
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &trust);
    }
    use_trusted_authorities(easy, m_options.ca_bundle);
    if (request.max_body_bytes)
        // A declared length past the cap is refused before the body comes.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(*request.max_body_bytes));
    if (m_options.connect_timeout)
        curl_easy_setopt(
            easy, CURLOPT_CONNECTTIMEOUT_MS,
            static_cast<long>(std::max<std::int64_t>(1, m_options.connect_timeout->count())));
    if (request.method == HttpMethod::post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        // Without this curl waits up to a second for a "100 Continue" before larger bodies.
        transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    }
    for (const auto& header : request.headers) {
        auto line = header.name + ": " + header.value;
        transfer.headers = curl_slist_append(transfer.headers, line.c_str());
    }
    if (transfer.headers != nullptr)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    return ok;
}

// One limit covers the request with all its redirect hops.
bool HttpClient::Engine::set_remaining_time(Transfer& transfer) {
    auto limit =
        transfer.request.total_timeout ? transfer.request.total_timeout : m_options.total_timeout;
    if (!limit)
        return true;
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - transfer.started);
    auto remaining = *limit - elapsed;
    if (remaining.count() <= 0)
        return false;
    curl_easy_setopt(transfer.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
    return true;
}

bool HttpClient::Engine::add(std::unique_ptr<Transfer> transfer) {
    if (!set_remaining_time(*transfer)) {
        auto awaiter = std::move(transfer->awaiter);
        release(std::move(transfer));
        complete(std::move(awaiter),
                 HttpFailure{HttpStage::before_head, HttpCause::timeout, "timed out"});
        return false;
    }
    CURL* easy = transfer->easy;
    m_transfers.emplace(easy, std::move(transfer));
    CURLMcode added = CURLM_OK;
    {
        FlagScope adding(m_adding, true);
        added = curl_multi_add_handle(m_multi, easy);
    }
    if (added == CURLM_OK) {
        // curl wants to begin at once; doing so here saves a turn of the run time.
        if (std::exchange(m_begin_due, false))
            on_timeout();
        return true;
    }
    auto failed = std::move(m_transfers[easy]);
    m_transfers.erase(easy);
    auto awaiter = std::move(failed->awaiter);
    release(std::move(failed));
    complete(std::move(awaiter), http_refusal("invalid request"));
    return false;
}

int HttpClient::Engine::on_socket_change(CURL*, curl_socket_t fd, int what, void* engine,
                                         void* assigned) {
    auto* self = static_cast<Engine*>(engine);
    if (self->m_closing)
        return 0;
    if (what == CURL_POLL_REMOVE)
        self->unwatch_socket(fd);
    else
        self->watch_socket(fd, what, assigned == nullptr);
    return 0;
}

int HttpClient::Engine::on_timer_change(CURLM*, long timeout_ms, void* engine) {
    auto* self = static_cast<Engine*>(engine);
    if (self->m_closing)
        return 0;
    // A timer left running fires into an empty deadline and does nothing.
    self->m_deadline.reset();
    if (timeout_ms < 0)
        return 0;
    if (timeout_ms == 0 && self->m_adding) {
        self->m_begin_due = true;
        return 0;
    }
    if (timeout_ms == 0) {
        asio::defer(self->m_strand, [weak = self->weak_from_this()] {
            if (auto engine = weak.lock()) {
                FlagScope after_event(engine->m_after_event, true);
                engine->on_timeout();
            }
        });
        return 0;
    }
    self->set_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms));
    return 0;
}

// A running timer that expires no later than the deadline is kept; it restarts itself for the
// rest when it runs out early.
void HttpClient::Engine::set_deadline(std::chrono::steady_clock::time_point deadline) {
    m_deadline = deadline;
    if (m_timer_waiting && m_timer.expiry() <= deadline)
        return;
    start_timer(deadline);
}

void HttpClient::Engine::start_timer(std::chrono::steady_clock::time_point at) {
    m_timer.expires_at(at);
    m_timer_waiting = true;
    m_timer.async_wait([weak = weak_from_this()](boost::system::error_code error) {
        auto engine = weak.lock();
        if (error || !engine)
            return;
        engine->m_timer_waiting = false;
        engine->on_timer_expired();
    });
}

void HttpClient::Engine::on_timer_expired() {
    if (!m_deadline)
        return;
    if (std::chrono::steady_clock::now() < *m_deadline)
        return start_timer(*m_deadline);
    m_deadline.reset();
    FlagScope after_event(m_after_event, true);
    on_timeout();
}

size_t HttpClient::Engine::on_body(char* data, size_t size, size_t count, void* transfer) {
    auto* self = static_cast<Transfer*>(transfer);
    self->body_started = true;
    if (self->stream)
        return on_stream_body(*self, data, size * count);
    const auto& cap = self->request.max_body_bytes;
    auto& body = self->reply.body;
    const std::size_t needed = body.size() + size * count;
    if (cap && needed > *cap) {
        self->too_large = true;
        return CURL_WRITEFUNC_ERROR;
    }
    // A declared length within the cap is held at once, so a listing of several hundred
    // kilobytes is not copied through a dozen doublings. Grown by doubling as usual otherwise,
    // but never past the cap: a reply near it is held once, not in a buffer twice its size.
    if (cap && body.empty()) {
        curl_off_t declared = -1;
        if (curl_easy_getinfo(self->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) ==
                CURLE_OK &&
            declared > 0 && static_cast<std::uint64_t>(declared) <= *cap)
            body.reserve(static_cast<std::size_t>(declared));
    }
    if (cap && needed > body.capacity())
        body.reserve(std::min(std::max(needed, body.capacity() * 2), *cap));
    body.append(data, size * count);
    return size * count;
}

size_t HttpClient::Engine::on_header(char* data, size_t size, size_t count, void* transfer) {
    auto* self = static_cast<Transfer*>(transfer);
    self->head_received = true;
    self->header_bytes += size * count;
    if (++self->header_lines > max_header_lines || self->header_bytes > max_header_bytes) {
        self->head_too_large = true;
        return 0;
    }
    if (self->stream)
        read_stream_header(*self, std::string_view(data, size * count));
    return size * count;
}

// Each head (an interim 1xx one included) starts with its status line; the final one ends with
// the empty line, and then the reader gets it.
void HttpClient::Engine::read_stream_header(Transfer& transfer, std::string_view line) {
    auto& stream = *transfer.stream;
    if (stream.head_ready)
        return; // trailers
    line = trimmed(line);
    if (line.starts_with("HTTP/")) {
        stream.head = HttpReply{};
        auto blank = line.find(' ');
        if (blank != std::string_view::npos) {
            long status = 0;
            for (char c : line.substr(blank + 1, 3))
                status = c >= '0' && c <= '9' ? status * 10 + (c - '0') : -1000;
            stream.head.status = std::max(0L, status);
        }
        return;
    }
    if (line.empty()) {
        if (stream.head.status < 200)
            return;
        stream.head_ready = true;
        for (const auto& header : stream.head.headers)
            if (equals_ignoring_case(header.name, "content-type"))
                stream.head.content_type = header.value;
        if (stream.head_waiter)
            complete(std::move(*std::exchange(stream.head_waiter, std::nullopt)), stream.head);
        return;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    stream.head.headers.push_back(HttpHeader{std::string(trimmed(line.substr(0, colon))),
                                             std::string(trimmed(line.substr(colon + 1)))});
}

size_t HttpClient::Engine::on_stream_body(Transfer& transfer, char* data, size_t bytes) {
    auto& stream = *transfer.stream;
    if (stream.pending.size() >= stream_buffer_bytes) {
        stream.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    // A piece handed over takes its buffer along; the next one gets its whole room at once
    // rather than growing to it by doublings, each copying what had gathered.
    if (stream.pending.empty())
        stream.pending.reserve(stream_buffer_bytes + CURL_MAX_WRITE_SIZE);
    stream.pending.append(data, bytes);
    if (stream.piece_waiter && stream.pending.size() >= stream_piece_bytes)
        hand_over_piece(stream);
    return bytes;
}

CURLcode HttpClient::Engine::on_ssl_context(CURL*, void* ssl_context, void* trust) {
    install_certificate_trust(ssl_context, *static_cast<CertificateTrust*>(trust));
    return CURLE_OK;
}

CertificateTrust& HttpClient::Engine::trust_for(const std::string& host) {
    auto& trust = m_trust[host];
    if (!trust) {
        bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
        trust = std::make_unique<CertificateTrust>(CertificateTrust{
            bracketed ? host.substr(1, host.size() - 2) : host, m_options.pinned_certificate, {}});
    }
    return *trust;
}

curl_socket_t HttpClient::Engine::on_open_socket(void* engine, curlsocktype purpose,
                                                 curl_sockaddr* address) {
    if (purpose != CURLSOCKTYPE_IPCXN)
        return CURL_SOCKET_BAD;
    curl_socket_t fd =
        ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd == CURL_SOCKET_BAD)
        return fd;
    auto* self = static_cast<Engine*>(engine);
    // A watch left under this number belongs to a socket closed behind our back; its
    // registration went with that socket.
    self->forget_socket(fd);
    auto watch = self->register_socket(fd);
    if (!watch) {
        ::close(fd);
        return CURL_SOCKET_BAD;
    }
    watch->owned = true;
    return fd;
}

int HttpClient::Engine::on_close_socket(void* engine, curl_socket_t fd) {
    static_cast<Engine*>(engine)->forget_socket(fd);
    return ::close(fd);
}

std::shared_ptr<HttpClient::Engine::Watch> HttpClient::Engine::register_socket(curl_socket_t fd) {
    auto& watch = m_watches[fd];
    if (!watch) {
        watch = std::make_shared<Watch>(m_strand);
        watch->fd = fd;
        boost::system::error_code error;
        watch->descriptor.assign(fd, error);
        if (error) {
            m_watches.erase(fd);
            return nullptr;
        }
    }
    return watch;
}

// curl's first report of a socket it did not open through us (the resolver's wake-up pair)
// replaces any watch under that number: curl may have closed the earlier one unannounced.
void HttpClient::Engine::watch_socket(curl_socket_t fd, int what, bool first_report) {
    auto found = m_watches.find(fd);
    if (first_report && found != m_watches.end() && !found->second->owned)
        forget_socket(fd);
    auto watch = register_socket(fd);
    if (!watch)
        return;
    if (first_report)
        curl_multi_assign(m_multi, fd, watch.get());
    watch->wanted = what;
    arm(watch);
}

// curl no longer waits on the socket; an owned one stays registered for its next transfer.
// Its queued waits are called off, so an idle connection keeps no work pending in the run time.
void HttpClient::Engine::unwatch_socket(curl_socket_t fd) {
    auto found = m_watches.find(fd);
    if (found == m_watches.end())
        return;
    auto& watch = *found->second;
    if (!watch.owned)
        return forget_socket(fd);
    watch.wanted = 0;
    if (watch.reading || watch.writing) {
        boost::system::error_code ignored;
        watch.descriptor.cancel(ignored);
        watch.reading = watch.writing = false;
        ++watch.round;
    }
}

void HttpClient::Engine::forget_socket(curl_socket_t fd) {
    auto found = m_watches.find(fd);
    if (found == m_watches.end())
        return;
    found->second->gone = true;
    found->second->descriptor.release();
    m_watches.erase(found);
}

// Queuing a wait on an idle direction re-arms the socket with the reactor, which then reports
// readiness that is already there, so no event between two waits is lost.
void HttpClient::Engine::arm(const std::shared_ptr<Watch>& watch) {
    if ((watch->wanted & CURL_POLL_IN) && !watch->reading) {
        watch->reading = true;
        wait(watch, asio::posix::descriptor_base::wait_read);
    }
    if ((watch->wanted & CURL_POLL_OUT) && !watch->writing) {
        watch->writing = true;
        wait(watch, asio::posix::descriptor_base::wait_write);
    }
}

void HttpClient::Engine::wait(const std::shared_ptr<Watch>& watch,
                              asio::posix::descriptor_base::wait_type type) {
    watch->descriptor.async_wait(type, [weak = weak_from_this(), watch, type,
                                        round = watch->round](boost::system::error_code error) {
        auto engine = weak.lock();
        if (!engine || round != watch->round)
            return;
        bool reading = type == asio::posix::descriptor_base::wait_read;
        (reading ? watch->reading : watch->writing) = false;
        if (error || watch->gone)
            return;
        engine->act(watch, reading ? CURL_CSELECT_IN : CURL_CSELECT_OUT);
    });
}

void HttpClient::Engine::act(const std::shared_ptr<Watch>& watch, int direction) {
    int wanted = 0;
    if (watch->wanted & CURL_POLL_IN)
        wanted |= CURL_CSELECT_IN;
    if (watch->wanted & CURL_POLL_OUT)
        wanted |= CURL_CSELECT_OUT;
    direction &= wanted;
    if (direction != 0) {
        FlagScope after_event(m_after_event, true);
        int running = 0;
        curl_multi_socket_action(m_multi, watch->fd, direction, &running);
        collect_finished();
        hand_over_gathered();
    }
    if (!watch->gone)
        arm(watch);
}

void HttpClient::Engine::on_timeout() {
    int running = 0;
    curl_multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &running);
    collect_finished();
    hand_over_gathered();
}

// After a socket action: curl has read what there was, so a waiting reader gets what gathered.
void HttpClient::Engine::hand_over_gathered() {
    for (auto& [easy, transfer] : m_transfers) {
        auto& stream = transfer->stream;
        if (stream && stream->piece_waiter && !stream->pending.empty())
            hand_over_piece(*stream);
    }
}

void HttpClient::Engine::collect_finished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg == CURLMSG_DONE)
            finish(message->easy_handle, message->data.result);
    }
}

void HttpClient::Engine::finish(CURL* easy, CURLcode code) {
    curl_multi_remove_handle(m_multi, easy);
    auto found = m_transfers.find(easy);
    if (found == m_transfers.end())
        return;
    auto transfer = std::move(found->second);
    m_transfers.erase(found);
    if (transfer->stream)
        return finish_stream(std::move(transfer), code);

    if (code != CURLE_OK) {
        auto awaiter = std::move(transfer->awaiter);
        auto failure = curl_failure(code, transfer->head_received, transfer->curl_error);
        if ((transfer->too_large || code == CURLE_FILESIZE_EXCEEDED) &&
            transfer->request.max_body_bytes)
            failure = too_large(*transfer->request.max_body_bytes);
        if (transfer->head_too_large ||
            std::string_view(transfer->curl_error).starts_with("Too large response headers"))
            failure = header_too_large(false);
        else if (code == CURLE_OUT_OF_MEMORY && !transfer->body_started)
            failure = header_too_large(true);
        if (failure.cause == HttpCause::certificate &&
            m_options.certificates == CertificateCheck::verify_or_pinned)
            failure.certificate_fingerprint =
                trust_for(http_host_of(transfer->request.url).value_or("")).refused_fingerprint;
        release(std::move(transfer));
        return complete(std::move(awaiter), std::move(failure), resumption());
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (is_redirect(status) && transfer->request.redirects == Redirects::same_host &&
        follow_redirect(transfer))
        return;
    char* content_type = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &content_type);
    HttpReply reply = std::move(transfer->reply);
    reply.status = status;
    reply.content_type = content_type != nullptr ? content_type : "";
    auto awaiter = std::move(transfer->awaiter);
    release(std::move(transfer));
    complete(std::move(awaiter), std::move(reply), resumption());
}

void HttpClient::Engine::finish_stream(std::unique_ptr<Transfer> transfer, CURLcode code) {
    auto stream = std::move(transfer->stream);
    stream->easy = nullptr;
    stream->ended = true;
    if (code != CURLE_OK) {
        auto failure = curl_failure(code, transfer->head_received, transfer->curl_error);
        if (failure.cause == HttpCause::certificate &&
            m_options.certificates == CertificateCheck::verify_or_pinned)
            failure.certificate_fingerprint =
                trust_for(http_host_of(transfer->request.url).value_or("")).refused_fingerprint;
        stream->failure = std::move(failure);
    } else if (!stream->head_ready) {
        stream->failure =
            HttpFailure{HttpStage::before_head, HttpCause::not_http, "the reply is not HTTP"};
    }
    release(std::move(transfer));
    if (stream->head_waiter)
        complete(std::move(*std::exchange(stream->head_waiter, std::nullopt)),
                 stream->failure.value_or(HttpFailure{}));
    if (stream->piece_waiter && !stream->pending.empty())
        return hand_over_piece(*stream);
    if (stream->piece_waiter) {
        auto waiter = std::move(*std::exchange(stream->piece_waiter, std::nullopt));
        if (stream->failure)
            complete(std::move(waiter), *stream->failure);
        else
            complete(std::move(waiter), HttpReply{});
    }
}

Resumption HttpClient::Engine::resumption() const {
    return m_after_event && m_transfers.empty() ? Resumption::here : Resumption::deferred;
}

// Only the NAS itself may send a request elsewhere (http to https, another port), so the
// session id and token in it never reach another host.
bool HttpClient::Engine::follow_redirect(std::unique_ptr<Transfer>& transfer) {
    if (transfer->redirects >= max_redirects)
        return false;
    char* location = nullptr;
    if (curl_easy_getinfo(transfer->easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK ||
        location == nullptr)
        return false;
    std::string target = location;
    auto from = http_host_of(transfer->request.url);
    auto to = http_host_of(target);
    if (!from || !to || *from != *to)
        return false;
    transfer->request.url = std::move(target);
    curl_easy_setopt(transfer->easy, CURLOPT_URL, transfer->request.url.c_str());
    transfer->reply = HttpReply{};
    transfer->head_received = false;
    transfer->header_bytes = 0;
    transfer->header_lines = 0;
    ++transfer->redirects;
    add(std::move(transfer));
    return true;
}

// A handle is reused: a new one costs its buffers' allocation for every request.
CURL* HttpClient::Engine::take_handle() {
    if (m_spare_handles.empty())
        return curl_easy_init();
    CURL* easy = m_spare_handles.back();
    m_spare_handles.pop_back();
    return easy;
}

void HttpClient::Engine::release(std::unique_ptr<Transfer> transfer) {
    curl_slist_free_all(transfer->headers);
    if (transfer->easy == nullptr)
        return;
    if (m_spare_handles.size() >= max_spare_handles)
        return curl_easy_cleanup(transfer->easy);
    // Nothing of this request's settings, addresses or callbacks stays with the handle.
    curl_easy_reset(transfer->easy);
    m_spare_handles.push_back(transfer->easy);
}

// Every client's transfers run on the network thread: one thread handles all socket events, and
// a caller that runs there too goes on without a hand-off between threads.
HttpClient::HttpClient(HttpClientOptions options)
    : m_options(std::move(options)),
      m_engine(std::make_shared<Engine>(network_executor(), m_options)) {}

HttpClient::~HttpClient() = default;

// The initiation (which holds a counted reference to the engine) is a named object, moved in:
// g++ 12 destroys an initiation passed to async_initiate as a temporary twice (the sanitizer
// build reports a use after free; the plain build silently corrupts the engine's count). Other
// temporaries in a co_await expression are sound.
asio::awaitable<HttpOutcome> HttpClient::send(HttpRequest request) {
    // The caller's run time must not run out of work while its request is on the network thread.
    asio::any_io_executor caller = co_await asio::this_coro::executor;
    asio::any_io_executor executor =
        asio::prefer(caller, asio::execution::outstanding_work.tracked);
    auto engine = m_engine;
    auto initiation = [engine, executor](auto handler, HttpRequest request) {
        asio::dispatch(engine->strand(),
                       [engine, request = std::move(request),
                        awaiter = Awaiter{executor, Completion(std::move(handler))}]() mutable {
                           engine->start(std::move(request), std::move(awaiter));
                       });
    };
    HttpOutcome outcome =
        co_await asio::async_initiate<const asio::use_awaitable_t<>, void(HttpOutcome)>(
            std::move(initiation), asio::use_awaitable, std::move(request));
    co_return outcome;
}

} // namespace orvane

namespace orvane {

HttpStream::HttpStream(std::shared_ptr<void> engine, std::shared_ptr<State> state)
    : m_engine(std::move(engine)), m_state(std::move(state)) {}

HttpStream::~HttpStream() {
    auto engine = std::static_pointer_cast<HttpClient::Engine>(m_engine);
    asio::dispatch(engine->strand(),
                   [engine, state = std::move(m_state)] { engine->abort_stream(state); });
}

asio::awaitable<HttpOutcome> HttpStream::next() {
    asio::any_io_executor caller = co_await asio::this_coro::executor;
    asio::any_io_executor executor =
        asio::prefer(caller, asio::execution::outstanding_work.tracked);
    auto engine = std::static_pointer_cast<HttpClient::Engine>(m_engine);
    auto state = m_state;
    auto initiation = [engine, state, executor](auto handler) {
        asio::dispatch(
            engine->strand(),
            [engine, state, awaiter = Awaiter{executor, Completion(std::move(handler))}]() mutable {
                engine->next_piece(state, std::move(awaiter));
            });
    };
    HttpOutcome outcome =
        co_await asio::async_initiate<const asio::use_awaitable_t<>, void(HttpOutcome)>(
            std::move(initiation), asio::use_awaitable);
    co_return outcome;
}

asio::awaitable<HttpStreamOutcome> HttpClient::open_stream(HttpRequest request) {
    asio::any_io_executor caller = co_await asio::this_coro::executor;
    asio::any_io_executor executor =
        asio::prefer(caller, asio::execution::outstanding_work.tracked);
    auto engine = m_engine;
    auto state = std::make_shared<HttpStream::State>();
    auto initiation = [engine, state, executor](auto handler, HttpRequest request) {
        asio::dispatch(engine->strand(),
                       [engine, state, request = std::move(request),
                        awaiter = Awaiter{executor, Completion(std::move(handler))}]() mutable {
                           engine->start_stream(std::move(request), state, std::move(awaiter));
                       });
    };
    // From here on the stream object owns the transfer: leaving early calls it off.
    auto body = std::make_unique<HttpStream>(engine, state);
    HttpOutcome head =
        co_await asio::async_initiate<const asio::use_awaitable_t<>, void(HttpOutcome)>(
            std::move(initiation), asio::use_awaitable, std::move(request));
    if (auto* failure = std::get_if<HttpFailure>(&head))
        co_return *failure;
    co_return HttpStreamStart{std::move(std::get<HttpReply>(head)), std::move(body)};
}

} // namespace orvane
