#pragma once

// The requests through which everything talks to a NAS's DSM Web API. They add the session's
// id and token, send, and hand back the reply's JSON value whole, whatever its `success`.

#include "connection/dsm/form_encoding.hpp"
#include "connection/dsm/nas_session.hpp"
#include "connection/http/http_client.hpp"
#include "core/base/result.hpp"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

using DsmReply = nlohmann::json;
using DsmResult = Result<DsmReply>;

inline constexpr std::chrono::milliseconds session_total_timeout = std::chrono::seconds(180);

// A session's client: 180 s per request, no connect limit of its own, and the NAS's certificate
// accepted when it verifies or is the one the user trusted (NAS devices mostly carry self-signed
// ones, so an unverified certificate is never accepted unseen).
HttpClientOptions
session_client_options(std::chrono::milliseconds total_timeout = session_total_timeout,
                       std::optional<std::string> pinned_certificate = std::nullopt);

// A logged-out session ("Core", no sid, no token) with a client of its own.
NasSession new_session(std::string host, std::uint16_t port, bool use_https);
NasSession new_session(std::string host, std::uint16_t port, bool use_https,
                       const HttpClientOptions& client_options);

// "https://host:port/webapi"
std::string dsm_base_url(const NasSession& session);

// DSM answers "--------" when it issued no token: no header is sent for it.
bool is_placeholder_syno_token(std::string_view token);
// A token holding CR, LF or NUL would add headers of its own: requests refuse it.
bool breaks_header_block(std::string_view token);
bool is_usable_syno_token(std::string_view token);

// One request's result together with how the transport failed, for the callers that decide
// on it (the login's retry over http).
struct DsmExchange {
    DsmResult result;
    std::optional<HttpCause> transport_failure; // set when no reply head arrived
    // The NAS's certificate, refused because it neither verified nor matched the pin.
    std::optional<std::string> refused_certificate{};
};

boost::asio::awaitable<DsmExchange> dsm_exchange(const NasSession& session, HttpMethod method,
                                                 std::string cgi, DsmParams params);

// GET with the parameters as query string.
boost::asio::awaitable<DsmResult> dsm_get(const NasSession& session, std::string cgi,
                                          DsmParams params);
// POST with the parameters as form body.
boost::asio::awaitable<DsmResult> dsm_post(const NasSession& session, std::string cgi,
                                           DsmParams params);
// Several requests as one SYNO.Entry.Request on entry.cgi.
boost::asio::awaitable<DsmResult> dsm_compound(const NasSession& session,
                                               std::vector<nlohmann::json> requests);

} // namespace orvane
