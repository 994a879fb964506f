/*
 * Turns curl's view of addresses and errors into the HTTP client's own terms. The engine takes the
 * host from an address to refuse unusable URLs before a transfer starts, to pick the certificate
 * trust entry and to compare both ends of a redirect. When a transfer fails, its curl code, error
 * text and whether a head had begun become one HttpFailure. Nothing here keeps state between
 * calls.
 */
#include "connection/http/curl_outcome.hpp"

#include <algorithm>

namespace orvane {

std::optional<std::string> http_host_of(const std::string& url) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr)
        return std::nullopt;
    std::optional<std::string> host;
    char* scheme = nullptr;
    char* name = nullptr;
    // The chain stops at the first failure and leaves the later pointers null, which curl_free
    // accepts, so one clean-up serves every outcome.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &name, 0) == CURLUE_OK) {
        std::string_view scheme_text(scheme);
        if ((scheme_text == "http" || scheme_text == "https") && *name != '\0') {
            host = name;
            std::transform(host->begin(), host->end(), host->begin(), [](unsigned char c) {
                return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            });
        }
    }
    curl_free(scheme);
    curl_free(name);
    curl_url_cleanup(parsed);
    return host;
}

HttpFailure http_refusal(std::string description) {
    return HttpFailure{HttpStage::building, HttpCause::invalid_request, std::move(description)};
}

namespace {

// OpenSSL's reason when the first record is not TLS, as when a plain HTTP server answers the
// handshake with an error page. curl passes it on only as text.
bool first_record_was_not_tls(std::string_view curl_error) {
    // An empty error text finds no match, so the failure is then reported as a plain handshake
    // failure.
    return curl_error.find("wrong version number") != std::string_view::npos;
}

} // namespace

HttpFailure curl_failure(CURLcode code, bool head_received, std::string_view curl_error) {
    auto cause = HttpCause::other;
    std::string description;
    switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_BAD_FUNCTION_ARGUMENT:
        return http_refusal("invalid request");
    case CURLE_COULDNT_RESOLVE_HOST:
        cause = HttpCause::name_resolution, description = "host name not found";
        break;
    case CURLE_COULDNT_CONNECT:
        cause = HttpCause::connection, description = "connection refused or unreachable";
        break;
    case CURLE_OPERATION_TIMEDOUT:
        cause = HttpCause::timeout, description = "timed out";
        break;
    case CURLE_SSL_CONNECT_ERROR:
        if (first_record_was_not_tls(curl_error))
            cause = HttpCause::not_tls, description = "the server does not speak TLS";
        else
            cause = HttpCause::tls_handshake, description = "TLS handshake failed";
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        cause = HttpCause::certificate, description = "certificate not accepted";
        break;
    case CURLE_GOT_NOTHING:
        cause = HttpCause::connection_lost, description = "connection closed without a reply";
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        cause = HttpCause::connection_lost, description = "connection broken";
        break;
    case CURLE_PARTIAL_FILE:
        cause = HttpCause::connection_lost, description = "connection closed before the end";
        break;
    // Addresses are checked before sending, so an unsupported protocol here is the answer of
    // a server that speaks no HTTP.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
        cause = HttpCause::not_http, description = "the reply is not HTTP";
        break;
    // Size limits land here with cause other; Engine::finish then replaces the failure with
    // too_large.
    default:
        // curl's own texts describe the code only; they never hold the address.
        description = curl_easy_strerror(code);
        break;
    }
    // The flag is set by the first header line, so a time-out midway through the headers already
    // counts as reading_body.
    auto stage = head_received ? HttpStage::reading_body : HttpStage::before_head;
    return HttpFailure{stage, cause, std::move(description)};
}

} // namespace orvane
