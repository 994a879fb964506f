#pragma once

#include "core/base/async_lock.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace orvane {

// The NAS to which the media proxy forwards /stream and /thumb. Written whole after every
// successful login; logout leaves it as it is.
struct ProxyTarget {
    std::string host;
    std::uint16_t port = 0;
    bool use_https = false;
    std::string sid; // empty when the session has none
    // The NAS certificate the upstream client accepts besides verified ones.
    std::optional<std::string> cert_fingerprint{};
    // The session's request token, sent as a header (never in an address) when it has one.
    std::optional<std::string> syno_token{};
};

// Written by the login, read by the media proxy for every request it relays. Lock order:
// the session before the proxy target.
using ProxyTargetSlot = Slot<std::optional<ProxyTarget>>;

} // namespace orvane
