#pragma once

// The program's HTTP client. Each client keeps its own connection cache, so the requests of one
// client reuse open connections; requests are awaited from any coroutine and never block a
// worker thread. The transfers themselves run on the network thread (network_executor()).
// Addresses are never written anywhere: they may carry a session id.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvane {

enum class HttpMethod { get, post };

enum class CertificateCheck {
    verify,
    accept_any,
    // Verified for the host as with `verify`, or else equal to `pinned_certificate`; any other
    // certificate ends the handshake before a byte of the request is sent, and the failure
    // carries its fingerprint so that the user can be asked to trust it.
    verify_or_pinned,
};

struct HttpClientOptions {
    // From the start of the connection until the body has been read; none: no limit.
    std::optional<std::chrono::milliseconds> total_timeout;
    // None: the connection attempt is bounded only by the total time-out.
    std::optional<std::chrono::milliseconds> connect_timeout;
    CertificateCheck certificates = CertificateCheck::verify;
    // A PEM file of the authorities trusted instead of the system's; none: the system's.
    std::optional<std::string> ca_bundle{};
    // The SHA-256 fingerprint of a certificate's DER form, "AB:CD:..." (upper case, colons).
    std::optional<std::string> pinned_certificate{};
};

struct HttpHeader {
    std::string name;
    std::string value;
};

enum class Redirects {
    same_host, // followed to the same host only, with the same method, body and headers
    none,      // any redirect comes back as the reply
};

struct HttpRequest {
    HttpMethod method = HttpMethod::get;
    std::string url;  // http or https, query string included
    std::string body; // sent with POST
    std::vector<HttpHeader> headers;
    // For this request in place of the client's own total time-out.
    std::optional<std::chrono::milliseconds> total_timeout{};
    // A longer body ends the request with HttpCause::too_large; none: no cap.
    std::optional<std::size_t> max_body_bytes{};
    Redirects redirects = Redirects::same_host;
};

struct HttpReply {
    long status = 0;
    std::string content_type;
    std::string body;
    // Every header of the final reply, as sent; filled only for streamed replies.
    std::vector<HttpHeader> headers{};
};

// How far a failed request got.
enum class HttpStage {
    building,     // refused before anything was sent
    before_head,  // no reply head arrived
    reading_body, // the head arrived, the body did not arrive whole
};

enum class HttpCause {
    invalid_request,
    name_resolution,
    connection,
    tls_handshake,
    not_tls, // the https attempt got bytes that are no TLS at all
    certificate,
    timeout,
    connection_lost,
    not_http,
    too_large, // the body is longer than the request's cap
    other,
};

struct HttpFailure {
    HttpStage stage = HttpStage::before_head;
    HttpCause cause = HttpCause::other;
    std::string description; // short, never names the address
    // With CertificateCheck::verify_or_pinned: the fingerprint of the certificate refused.
    std::optional<std::string> certificate_fingerprint{};
};

using HttpOutcome = std::variant<HttpReply, HttpFailure>;

// A reply read piece by piece. The transfer holds at most a small buffer: while the reader does
// not take the next piece, the connection is paused, so a slow reader slows the sender down.
// Destroying the stream ends the transfer and closes its connection at once.
class HttpStream {
  public:
    class State;
    HttpStream(std::shared_ptr<void> engine, std::shared_ptr<State> state);
    ~HttpStream();

    HttpStream(const HttpStream&) = delete;
    HttpStream& operator=(const HttpStream&) = delete;

    // The next piece of the body in `body`; an empty body once the whole reply has arrived.
    boost::asio::awaitable<HttpOutcome> next();

  private:
    std::shared_ptr<void> m_engine;
    std::shared_ptr<State> m_state;
};

struct HttpStreamStart {
    HttpReply head; // status, content type and headers; no body
    std::unique_ptr<HttpStream> body;
};

using HttpStreamOutcome = std::variant<HttpStreamStart, HttpFailure>;

class HttpClient {
  public:
    explicit HttpClient(HttpClientOptions options);
    ~HttpClient();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const HttpClientOptions& options() const { return m_options; }

    // Sends the request and reads the whole reply. A redirect is followed only to the same
    // host, with the same method, body and headers, and only when the request allows it; any
    // other redirect comes back as the reply.
    boost::asio::awaitable<HttpOutcome> send(HttpRequest request);

    // Sends the request and answers as soon as the reply's head is in; the body follows through
    // the stream. Redirects are not followed (they come back as the reply) and the request's
    // body cap does not apply.
    boost::asio::awaitable<HttpStreamOutcome> open_stream(HttpRequest request);

    class Engine;

  private:
    HttpClientOptions m_options;
    std::shared_ptr<Engine> m_engine;
};

} // namespace orvane
