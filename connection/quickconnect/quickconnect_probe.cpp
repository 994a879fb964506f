/*
 * Finds which candidate address is the NAS with the expected ezid by letting probes race. One
 * detached coroutine per address and scheme fetches the API list and then the pingpong page, and
 * passes its endpoint on only if both satisfy their checks. The probes and the waiting resolver
 * share one link, a channel with a count of its senders, which the probes help keep alive. The
 * resolver wakes on the first winner, on the last sender leaving or on its timer, whichever comes
 * first.
 */
#include "connection/quickconnect/quickconnect_probe.hpp"

#include "connection/http/http_client.hpp"
#include "core/base/json_nesting.hpp"

#include <algorithm>
#include <atomic>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <variant>

namespace orvane {

namespace asio = boost::asio;

namespace {

using namespace std::chrono;
using namespace asio::experimental::awaitable_operators;

constexpr std::uint16_t https_only_port = 5001;
// A probed page is a few hundred bytes; a candidate address may be anything.
constexpr std::size_t max_probe_reply_bytes = 1024 * 1024;
constexpr std::string_view api_info_path =
    "/webapi/entry.cgi?api=SYNO.API.Info&version=1&method=query&query=SYNO.API.Auth";
constexpr std::string_view pingpong_path = "/webman/pingpong.cgi?action=cors&quickconnect=true";

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lower(x) == lower(y); });
}

// The reply's status is not looked at, so callers judge the body alone; a request that brings no
// reply gives nullopt.
asio::awaitable<std::optional<std::string>> fetch_text(std::string url, milliseconds timeout) {
    HttpClientOptions options;
    options.total_timeout = timeout;
    options.certificates = CertificateCheck::accept_any;
    HttpClient client(std::move(options));
    HttpRequest request;
    request.url = std::move(url);
    request.max_body_bytes = max_probe_reply_bytes;
    auto outcome = co_await client.send(std::move(request));
    if (auto* reply = std::get_if<HttpReply>(&outcome))
        co_return std::move(reply->body);
    co_return std::nullopt;
}

// The channel to the resolver, with a count of the senders still holding it: when the last one
// goes without a winner, the resolver learns at once instead of waiting out its time.
using ProbeChannel = asio::experimental::concurrent_channel<void(
    boost::system::error_code, std::optional<QuickConnectEndpoint>)>;

struct ProbeLink {
    // Room for one message lets the first winner finish its send at once; a second waits until the
    // first is taken or the resolver stops listening.
    explicit ProbeLink(const asio::any_io_executor& executor) : channel(executor, 1) {}
    ProbeChannel channel;
    std::atomic<std::size_t> senders{0};
};

class ProbeSender {
  public:
    explicit ProbeSender(std::shared_ptr<ProbeLink> link) : m_link(std::move(link)) {
        ++m_link->senders;
    }
    // A moved-from shared_ptr is null, so the source's release() does nothing and the count stays
    // right without being touched here.
    ProbeSender(ProbeSender&& other) noexcept = default;
    ProbeSender& operator=(ProbeSender&&) = delete;
    ~ProbeSender() { release(); }

    // Waits for room; once the resolver has stopped listening the endpoint is dropped.
    asio::awaitable<void> send(QuickConnectEndpoint endpoint) {
        // as_tuple hands a closed or cancelled channel back as an error value instead of throwing;
        // ignoring that value is what drops the endpoint.
        co_await m_link->channel.async_send(boost::system::error_code{}, std::move(endpoint),
                                            asio::as_tuple(asio::use_awaitable));
    }

    // May run twice, as for the resolver's own sender, once by call and once from the destructor;
    // the reset at the end keeps the second run from lowering the count again.
    void release() {
        if (!m_link)
            return;
        // "No winner" needs no room: a full channel already holds one.
        if (--m_link->senders == 0)
            m_link->channel.try_send(boost::system::error_code{}, std::nullopt);
        m_link.reset();
    }

  private:
    std::shared_ptr<ProbeLink> m_link;
};

asio::awaitable<std::optional<QuickConnectEndpoint>>
probe_candidate(QuickConnectEndpoint endpoint, std::string expected_ezid, milliseconds timeout) {
    std::optional<QuickConnectEndpoint> found;
    if (co_await probe_endpoint(endpoint, std::move(expected_ezid), timeout))
        found = std::move(endpoint);
    co_return found;
}

// The sender lives in the coroutine's frame, so its count is given back however the probe ends.
asio::awaitable<void>
forward_probe_result(asio::awaitable<std::optional<QuickConnectEndpoint>> probe,
                     ProbeSender sender) {
    std::optional<QuickConnectEndpoint> found;
    try {
        found = co_await std::move(probe);
    } catch (...) {
        // A probe that ended abnormally proved nothing.
    }
    if (found)
        co_await sender.send(std::move(*found));
}

void start_probe(const asio::any_io_executor& executor, QuickConnectEndpoint endpoint,
                 const std::string& expected_ezid, milliseconds timeout,
                 const std::shared_ptr<ProbeLink>& link) {
    // The sender is built here, before the coroutine first runs, so the probe is already counted
    // when this returns. The probe takes its ezid by value, since it may outlive the caller's
    // string.
    asio::co_spawn(
        executor,
        forward_probe_result(probe_candidate(std::move(endpoint), expected_ezid, timeout),
                             ProbeSender(link)),
        asio::detached);
}

} // namespace

bool answers_like_dsm(std::string_view body) {
    return body.find("\"success\"") != std::string_view::npos &&
           body.find("SYNO.API.Auth") != std::string_view::npos;
}

bool proves_identity(std::string_view pingpong_body, std::string_view expected_ezid) {
    // Otherwise a page with {"ezid":""} would match an unknown identity.
    if (expected_ezid.empty())
        return false;
    if (nests_deeper_than(pingpong_body))
        return false;
    auto page = nlohmann::json::parse(pingpong_body, nullptr, false);
    // With exceptions off, text that is not JSON parses to a discarded value, which is no object
    // either.
    if (!page.is_object())
        return false;
    auto ezid = page.find("ezid");
    return ezid != page.end() && ezid->is_string() &&
           equal_ignoring_case(ezid->get_ref<const std::string&>(), expected_ezid);
}

asio::awaitable<bool> probe_endpoint(QuickConnectEndpoint endpoint, std::string expected_ezid,
                                     milliseconds timeout) {
    // Both requests draw on one budget: with 1000 ms allowed and 700 ms spent on the API list, the
    // pingpong page gets 300 ms. Less than a whole millisecond counts as nothing left.
    auto deadline = steady_clock::now() + timeout;
    std::string base = std::string(endpoint.use_https ? "https" : "http") + "://" + endpoint.host +
                       ":" + std::to_string(endpoint.port);
    auto api_list = co_await fetch_text(base + std::string(api_info_path), timeout);
    if (!api_list || !answers_like_dsm(*api_list))
        co_return false;
    auto remaining = duration_cast<milliseconds>(deadline - steady_clock::now());
    if (remaining <= milliseconds(0))
        co_return false;
    auto pingpong = co_await fetch_text(base + std::string(pingpong_path), remaining);
    co_return pingpong&& proves_identity(*pingpong, expected_ezid);
}

asio::awaitable<std::optional<QuickConnectEndpoint>>
probe_candidates(std::vector<QuickConnectEndpoint> candidates, std::string expected_ezid,
                 QuickConnectLimits limits) {
    auto executor = co_await asio::this_coro::executor;
    auto link = std::make_shared<ProbeLink>(executor);
    // Keeps the count above zero while probes are being started; without it, a first probe that
    // failed quickly could report "no winner" before the second was counted.
    ProbeSender own_sender(link);
    for (const auto& candidate : candidates) {
        start_probe(executor, {candidate.host, candidate.port, true}, expected_ezid,
                    limits.probe_timeout, link);
        if (candidate.port != https_only_port)
            start_probe(executor, {candidate.host, candidate.port, false}, expected_ezid,
                        limits.probe_timeout, link);
    }
    // With no candidates this is the last sender, so the wait below ends at once.
    own_sender.release();

    asio::steady_timer timer(executor, limits.probe_wait);
    // as_tuple matters here too: the operator waits for a success, and an operation that throws
    // does not count as one.
    auto first = co_await (link->channel.async_receive(asio::as_tuple(asio::use_awaitable)) ||
                           timer.async_wait(asio::as_tuple(asio::use_awaitable)));
    // Stop listening: probes still waiting to send, and any that finish later, drop their find.
    link->channel.close();
    link->channel.cancel();

    if (auto* received = std::get_if<0>(&first)) {
        auto& [error, endpoint] = *received;
        // The message without an error is either a winner or the last sender's nullopt; both are
        // returned as they are.
        if (!error)
            co_return std::move(endpoint);
    }
    co_return std::nullopt;
}

} // namespace orvane
