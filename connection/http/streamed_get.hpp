#pragma once

// A GET whose body is handed on piece by piece instead of being kept, for downloads of any
// size. It runs on a thread of its own, so writing the pieces to disk never holds up the
// network thread, and it follows the client options' certificate rule exactly as HttpClient
// does (trust on first use, the saved pin). No redirect is followed: the addresses carry the
// session id. Nothing here writes the address anywhere.

#include "connection/http/http_client.hpp"

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace orvane {

// Shared between a transfer and those who watch or stop it; safe from any thread.
struct TransferControl {
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::int64_t> declared_length{-1}; // -1 until the reply declares one
};

// A piece of the body as it arrives; false stops the transfer (a failed write).
using BodySink = std::function<bool(std::string_view piece)>;

struct StreamLimits {
    std::chrono::milliseconds connect_timeout = std::chrono::seconds(30);
    // A transfer that receives nothing for this long is given up; there is no total limit,
    // since a large file over a slow line may take hours.
    std::chrono::seconds stall_timeout = std::chrono::seconds(60);
};

// The reply's status and type (its body went to `sink`), or how the transfer failed; after a
// cancel, HttpCause::other with the description "cancelled".
boost::asio::awaitable<HttpOutcome> stream_get(HttpRequest request, HttpClientOptions options,
                                               BodySink sink,
                                               std::shared_ptr<TransferControl> control,
                                               StreamLimits limits = {});

} // namespace orvane
