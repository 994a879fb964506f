#pragma once

#include "connection/http/http_client.hpp"
#include "core/base/async_lock.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

// The NAS to which the media proxy forwards /stream, /thumb and /photo-thumb. Written whole after
// every successful login; logout leaves it as it is.
struct ProxyTarget {
    std::string host;
    std::uint16_t port = 0;
    bool use_https = false;
    std::string sid; // empty when the session has none
    // The NAS certificate the upstream client accepts besides verified ones.
    std::optional<std::string> cert_fingerprint{};
    // The session's request token, sent as a header (never in an address) when it has one.
    std::optional<std::string> syno_token{};
    // Numbers the logins of this run, from 1. The page's photo thumbnail addresses carry it, so
    // a picture of an earlier NAS or account is never taken for one of the current login.
    std::uint64_t generation = 0;
    // The session's own client, whose kept connections and certificate check the photo
    // thumbnails share; none in a target made without a session.
    std::shared_ptr<HttpClient> client{};
};

// Written by the login, read by the media proxy for every request it relays. Lock order:
// the session before the proxy target.
using ProxyTargetSlot = Slot<std::optional<ProxyTarget>>;

} // namespace orvane
