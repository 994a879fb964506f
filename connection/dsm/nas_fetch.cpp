/*
 * Splits an in-memory fetch into a part that needs the session and a part that does not.
 * prepare_nas_fetch copies the client pointer and the token, and fetch_nas_bytes later builds the
 * request from that copy alone. A logout or new login in between therefore does not disturb it.
 */
#include "connection/dsm/nas_fetch.hpp"

#include "connection/dsm/dsm_request.hpp"

#include <utility>

namespace orvane {

NasFetch prepare_nas_fetch(const NasSession& session, std::string url) {
    // Sharing the client keeps it alive for the fetch even if the session is replaced.
    NasFetch fetch{session.client, std::move(url), std::nullopt};
    // A token that fails the check is left out, and the fetch goes ahead without the header.
    if (session.syno_token && is_usable_syno_token(*session.syno_token))
        fetch.syno_token = session.syno_token;
    return fetch;
}

boost::asio::awaitable<HttpOutcome> fetch_nas_bytes(NasFetch fetch, NasFetchLimits limits) {
    // A session may hold no client; this is reported as an ordinary failure, before a request is
    // built.
    if (!fetch.client)
        co_return HttpFailure{HttpStage::building, HttpCause::invalid_request,
                              "no client for the NAS"};
    HttpRequest request;
    request.url = std::move(fetch.url);
    if (fetch.syno_token)
        request.headers.push_back({"X-SYNO-TOKEN", *fetch.syno_token});
    request.total_timeout = limits.total_timeout;
    request.max_body_bytes = limits.max_body_bytes;
    request.redirects = Redirects::none;
    co_return co_await fetch.client->send(std::move(request));
}

} // namespace orvane
