/*
 * Runs one GET on a thread of its own and hands the body to a sink piece by piece instead of
 * collecting it in memory. stream_get packs everything into a shared Transfer, perform blocks in
 * libcurl on the new thread, and the outcome is posted back to the caller's executor. Meanwhile
 * the libcurl callbacks feed the sink and use the TransferControl shared with the caller: progress
 * goes out through it, a cancel comes in. The sink therefore runs on the transfer thread, not on
 * the caller's executor.
 */
#include "connection/http/streamed_get.hpp"

#include "connection/http/certificate_trust.hpp"
#include "connection/http/curl_outcome.hpp"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <mutex>
#include <thread>
#include <utility>

namespace orvane {

namespace asio = boost::asio;

namespace {

// All that one transfer needs, kept alive by the thread's shared pointer. libcurl holds raw
// pointers into it (the error buffer, the trust data, the callbacks' user pointer), so it must
// stay in place until curl_easy_perform returns.
struct Transfer {
    HttpRequest request;
    HttpClientOptions options;
    BodySink sink;
    std::shared_ptr<TransferControl> control;
    StreamLimits limits;
    CertificateTrust trust;
    bool head_received = false;
    bool sink_refused = false;
    char curl_error[CURL_ERROR_SIZE] = {};
};

// Gets the body of a reply of any status, so an error page reaches the sink too; the status is
// known to the caller only from the final reply.
size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    auto bytes = size * count;
    if (transfer->control->cancelled.load() || !transfer->sink(std::string_view(data, bytes))) {
        // Set for a cancel as well, which is why perform looks at the cancel flag before this one.
        transfer->sink_refused = true;
        return CURL_WRITEFUNC_ERROR;
    }
    // Counted only after the sink took the piece, so refused bytes never show as progress.
    transfer->control->received.fetch_add(bytes);
    return bytes;
}

// Runs per header line; the first one is enough to let curl_failure tell a failure before the head
// from one after it.
size_t on_header(char*, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->head_received = true;
    return size * count;
}

int on_progress(void* user, curl_off_t download_total, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    // libcurl passes 0 while the length is unknown, so declared_length is left untouched then.
    if (download_total > 0)
        transfer->control->declared_length.store(download_total);
    // Asked about once a second also while nothing arrives, so a cancel never waits for data.
    return transfer->control->cancelled.load() ? 1 : 0;
}

CURLcode on_ssl_context(CURL*, void* ssl_context, void* trust) {
    install_certificate_trust(ssl_context, *static_cast<CertificateTrust*>(trust));
    return CURLE_OK;
}

// Blocks its thread until the transfer ends. Both early returns come before anything is allocated
// that would need freeing.
HttpOutcome perform(Transfer& transfer) {
    auto host = http_host_of(transfer.request.url);
    if (!host)
        return http_refusal("invalid address");
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
        return http_refusal("HTTP client unavailable");
    curl_slist* headers = nullptr;
    for (const auto& header : transfer.request.headers) {
        auto line = header.name + ": " + header.value;
        // The list copies the line, so the local string may go away.
        headers = curl_slist_append(headers, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_URL, transfer.request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.curl_error);
    // Keeps libcurl from using signals for time-outs, which would affect the whole process and not
    // just this thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(transfer.limits.connect_timeout.count()));
    // There is no limit on the total time here: a transfer is ended when it averages under one
    // byte per second for stall_timeout, so a long but moving download goes on.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(transfer.limits.stall_timeout.count()));
    if (headers != nullptr)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    const auto& options = transfer.options;
    if (options.certificates == CertificateCheck::accept_any) {
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    if (options.certificates == CertificateCheck::verify_or_pinned) {
        // As HttpClient does: the host name is checked inside the handshake, where a pinned
        // certificate may carry any name.
        bool bracketed = host->size() >= 2 && host->front() == '[' && host->back() == ']';
        // An IPv6 host loses its brackets: "[::1]" has 5 characters, and substr(1, 3) leaves
        // "::1".
        transfer.trust.host = bracketed ? host->substr(1, host->size() - 2) : *host;
        transfer.trust.pin = options.pinned_certificate;
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
        // A resumed TLS session brings no certificate to check, so each connection makes a full
        // handshake.
        curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &on_ssl_context);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &transfer.trust);
    }
    if (options.ca_bundle) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, options.ca_bundle->c_str());
        // Clears the default certificate directory, which would otherwise be consulted beside the
        // given file.
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    CURLcode code = curl_easy_perform(easy);
    HttpOutcome outcome;
    if (code == CURLE_OK) {
        HttpReply reply;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
        char* content_type = nullptr;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &content_type);
        // The pointer is null without a Content-Type header and belongs to the handle, so it is
        // copied before the cleanup.
        reply.content_type = content_type != nullptr ? content_type : "";
        outcome = std::move(reply);
    } else if (transfer.control->cancelled.load()) {
        outcome = HttpFailure{HttpStage::reading_body, HttpCause::other, "cancelled"};
    } else if (transfer.sink_refused) {
        outcome =
            HttpFailure{HttpStage::reading_body, HttpCause::other, "the file could not be written"};
    } else {
        auto failure = curl_failure(code, transfer.head_received, transfer.curl_error);
        if (failure.cause == HttpCause::certificate)
            failure.certificate_fingerprint = transfer.trust.refused_fingerprint;
        outcome = std::move(failure);
    }
    // libcurl does not copy the header list, so it is freed only once the transfer is over.
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return outcome;
}

} // namespace

asio::awaitable<HttpOutcome> stream_get(HttpRequest request, HttpClientOptions options,
                                        BodySink sink, std::shared_ptr<TransferControl> control,
                                        StreamLimits limits) {
    static std::once_flag curl_ready;
    std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    asio::any_io_executor caller = co_await asio::this_coro::executor;
    // Tracked work keeps the caller's execution context from running out of work while only the
    // detached thread is busy.
    asio::any_io_executor executor =
        asio::prefer(caller, asio::execution::outstanding_work.tracked);
    auto transfer = std::make_shared<Transfer>();
    transfer->request = std::move(request);
    transfer->options = std::move(options);
    transfer->sink = std::move(sink);
    // A missing control is replaced by a fresh one, so the callbacks can use it without a null
    // check.
    transfer->control = control ? std::move(control) : std::make_shared<TransferControl>();
    transfer->limits = limits;
    auto initiation = [transfer, executor](auto handler) {
        using Handler = asio::any_completion_handler<void(HttpOutcome)>;
        std::thread([transfer, executor, done = Handler(std::move(handler))]() mutable {
            auto outcome = perform(*transfer);
            // Posting resumes the coroutine on its own executor rather than on the transfer
            // thread.
            asio::post(executor, [done = std::move(done), outcome = std::move(outcome)]() mutable {
                std::move(done)(std::move(outcome));
            });
        }).detach();
    };
    HttpOutcome outcome =
        co_await asio::async_initiate<const asio::use_awaitable_t<>, void(HttpOutcome)>(
            std::move(initiation), asio::use_awaitable);
    co_return outcome;
}

} // namespace orvane
