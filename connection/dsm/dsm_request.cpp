/*
 * Turns a session and a parameter map into one HTTP exchange and its answer into JSON or an error
 * text. dsm_get, dsm_post and, through dsm_get, dsm_compound all end in dsm_exchange, which adds
 * the session id, checks host, token and client, and only then builds and sends. Failures come
 * back as values in the result. The coroutines hold the session by reference, so it must outlive
 * the awaited call.
 */
#include "connection/dsm/dsm_request.hpp"

#include "core/base/json_nesting.hpp"

#include <boost/asio/use_awaitable.hpp>
#include <memory>
#include <utility>

namespace orvane {

namespace asio = boost::asio;

namespace {

constexpr std::string_view no_token_placeholder = "--------";

// Replies are bounded before they are held whole or parsed: no DSM reply this program reads
// comes near 64 MB or 256 levels of nesting. Copying or printing a parsed value recurses once
// per level, so depth is checked by a scan before parsing.
constexpr std::size_t max_dsm_reply_bytes = 64 * 1024 * 1024;

// The size limit is tested before the stage, so an oversized reply reads "Reply refused: ..."
// wherever it was noticed. reading_body leaves the switch for the last return.
std::string failure_text(const HttpFailure& failure) {
    if (failure.cause == HttpCause::too_large)
        return "Reply refused: " + failure.description;
    switch (failure.stage) {
    case HttpStage::building:
        return "Network error: builder error: " + failure.description;
    case HttpStage::before_head:
        return "Network error: error sending request: " + failure.description;
    case HttpStage::reading_body:
        break;
    }
    return "JSON parse error: error decoding response body: " + failure.description;
}

Error builder_error(std::string_view detail) {
    return Error{"Network error: builder error: " + std::string(detail)};
}

// A host that would move the request elsewhere ("nas/x" names the host "nas", "a@b" the host
// "b") is refused instead of being reinterpreted.
bool is_plain_host(std::string_view host) {
    if (host.empty())
        return false;
    for (char c : host) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as <= 0x20. The
        // cast lets a UTF-8 host name through while spaces and control characters are still
        // refused.
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F ||
            std::string_view("/?#@\\").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

DsmExchange refused(Error error) {
    return DsmExchange{DsmResult(std::move(error)), std::nullopt};
}

// The reply is read as JSON whatever its status and Content-Type: DSM 6 labels JSON
// text/plain, and an HTML page (a proxy's 502, a wrong port) is no reply at all.
DsmResult parse_reply(const std::string& body) {
    // The scan has to come before the parse. With exceptions turned off, malformed text then
    // yields a discarded value instead of a throw, and an empty body ends there too.
    if (nests_deeper_than(body))
        return Error{"Reply refused: the reply is nested deeper than " +
                     std::to_string(max_json_nesting) + " levels"};
    auto value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded())
        return Error{"JSON parse error: error decoding response body"};
    return value;
}

// Expects a host and token that dsm_exchange has already checked, since both are copied in
// unescaped. A GET carries the encoded parameters after "?", a POST carries the same text as its
// body; the token travels as a header in both cases.
HttpRequest build_request(const NasSession& session, HttpMethod method, const std::string& cgi,
                          const DsmParams& params) {
    HttpRequest request;
    request.method = method;
    request.url = dsm_base_url(session) + "/" + cgi;
    request.max_body_bytes = max_dsm_reply_bytes;
    if (method == HttpMethod::get) {
        if (!params.empty())
            request.url += "?" + form_encode(params);
    } else {
        request.body = form_encode(params);
        request.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
    }
    if (session.syno_token && !is_placeholder_syno_token(*session.syno_token))
        request.headers.push_back({"X-SYNO-TOKEN", *session.syno_token});
    return request;
}

} // namespace

HttpClientOptions session_client_options(std::chrono::milliseconds total_timeout,
                                         std::optional<std::string> pinned_certificate) {
    HttpClientOptions options;
    options.total_timeout = total_timeout;
    options.certificates = CertificateCheck::verify_or_pinned;
    options.pinned_certificate = std::move(pinned_certificate);
    return options;
}

NasSession new_session(std::string host, std::uint16_t port, bool use_https) {
    return new_session(std::move(host), port, use_https, session_client_options());
}

NasSession new_session(std::string host, std::uint16_t port, bool use_https,
                       const HttpClientOptions& client_options) {
    NasSession session;
    session.host = std::move(host);
    session.port = port;
    session.use_https = use_https;
    // The session records the same pin that its client checks against, so the two agree from the
    // start.
    session.cert_fingerprint = client_options.pinned_certificate;
    session.client = std::make_shared<HttpClient>(client_options);
    return session;
}

std::string dsm_base_url(const NasSession& session) {
    return std::string(session.use_https ? "https" : "http") + "://" + session.host + ":" +
           std::to_string(session.port) + "/webapi";
}

bool is_placeholder_syno_token(std::string_view token) {
    return token == no_token_placeholder;
}

bool breaks_header_block(std::string_view token) {
    // The explicit length 3 keeps the NUL in the search set; built from the bare literal, the view
    // would end before it.
    return token.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool is_usable_syno_token(std::string_view token) {
    return !is_placeholder_syno_token(token) && !breaks_header_block(token);
}

asio::awaitable<DsmExchange> dsm_exchange(const NasSession& session, HttpMethod method,
                                          std::string cgi, DsmParams params) {
    // Overwrites any "_sid" the caller passed, so the session's own id wins. Without a session id
    // the caller's parameters stay as they are, which lets a logged-out session send its requests.
    if (session.sid)
        params["_sid"] = *session.sid;
    if (!is_plain_host(session.host))
        co_return refused(builder_error("invalid address"));
    if (session.syno_token && breaks_header_block(*session.syno_token))
        co_return refused(builder_error("invalid header value"));
    // This copy keeps the client alive while the coroutine is suspended in send, even if the
    // session is given another client meanwhile.
    std::shared_ptr<HttpClient> client = session.client;
    if (!client)
        co_return refused(builder_error("no HTTP client"));

    HttpRequest request = build_request(session, method, cgi, params);
    auto outcome = co_await client->send(std::move(request));
    if (auto* failure = std::get_if<HttpFailure>(&outcome)) {
        // Only a failure before the reply head is passed on as a transport cause. A request that
        // could not be built, or a body that broke off, leaves it empty, so callers deciding on a
        // retry see just the error text.
        std::optional<HttpCause> transport;
        if (failure->stage == HttpStage::before_head)
            transport = failure->cause;
        co_return DsmExchange{DsmResult(Error{failure_text(*failure)}), transport,
                              failure->certificate_fingerprint};
    }
    co_return DsmExchange{parse_reply(std::get<HttpReply>(outcome).body), std::nullopt};
}

asio::awaitable<DsmResult> dsm_get(const NasSession& session, std::string cgi, DsmParams params) {
    auto exchange =
        co_await dsm_exchange(session, HttpMethod::get, std::move(cgi), std::move(params));
    // A member of a local is not moved implicitly on return, so without std::move the whole reply
    // would be copied.
    co_return std::move(exchange.result);
}

asio::awaitable<DsmResult> dsm_post(const NasSession& session, std::string cgi, DsmParams params) {
    auto exchange =
        co_await dsm_exchange(session, HttpMethod::post, std::move(cgi), std::move(params));
    co_return std::move(exchange.result);
}

asio::awaitable<DsmResult> dsm_compound(const NasSession& session,
                                        std::vector<nlohmann::json> requests) {
    std::string compound;
    try {
        // The vector becomes one JSON array, so two requests are sent as [{...},{...}] in a single
        // parameter. dump throws on text that is not valid UTF-8, which the handler turns into an
        // error result before anything is sent.
        compound = nlohmann::json(std::move(requests)).dump();
    } catch (const nlohmann::json::exception& error) {
        co_return Error{std::string("JSON encode: ") + error.what()};
    }
    DsmParams params{{"api", "SYNO.Entry.Request"},
                     {"version", "1"},
                     {"method", "request"},
                     {"stop_when_error", "false"},
                     {"compound", std::move(compound)}};
    co_return co_await dsm_get(session, "entry.cgi", std::move(params));
}

} // namespace orvane
