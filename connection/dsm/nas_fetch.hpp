#pragma once

// Whole files and pictures of the NAS held in memory (thumbnails and the like): one GET of a NAS
// address through the session's own client, so the session's certificate rule holds (trust on
// first use, the saved pin) and its kept connections serve the fetches too. The caller sets a
// time limit and a size cap; no redirect is followed, since the address carries the session id.
//
// What a fetch needs is copied while the session lock is held; the fetch itself runs without it
// and never blocks a worker thread.

#include "connection/dsm/nas_session.hpp"
#include "connection/http/http_client.hpp"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

struct NasFetchLimits {
    std::chrono::milliseconds total_timeout;
    std::size_t max_body_bytes;
};

struct NasFetch {
    std::shared_ptr<HttpClient> client;
    std::string url;
    std::optional<std::string> syno_token; // sent as X-SYNO-TOKEN when usable
};

// `url` is an address of the session's NAS (see dsm_base_url).
NasFetch prepare_nas_fetch(const NasSession& session, std::string url);

// The reply whatever its status, or how the request failed (HttpCause::too_large past the cap).
// Failure descriptions never name the address.
boost::asio::awaitable<HttpOutcome> fetch_nas_bytes(NasFetch fetch, NasFetchLimits limits);

} // namespace orvane
