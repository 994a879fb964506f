#pragma once

#include "core/base/async_lock.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

class HttpClient;

// The one current DSM connection. Only new_session builds one; only dsm_login writes sid,
// syno_token and session_name.
struct NasSession {
    std::string host;
    std::string session_name = "Core";
    std::optional<std::string> sid;
    std::optional<std::string> syno_token;
    std::shared_ptr<HttpClient> client;
    std::uint16_t port = 0;
    bool use_https = false;
    // The certificate the user trusted for this NAS; every client that talks to it refuses any
    // other certificate that does not verify.
    std::optional<std::string> cert_fingerprint;
};

// Where the program keeps its one session; empty while logged out. Commands that talk to the
// NAS take it as their first parameter and hold its lock while they use the session.
using SessionSlot = Slot<std::optional<NasSession>>;

} // namespace orvane
