#pragma once

#include "connection/nas_session.hpp"
#include "core/async_lock.hpp"
#include "media/proxy/proxy_target.hpp"

#include <cstdint>
#include <optional>

namespace orvane {

// The record shared by the command handlers for the whole run. Copying it copies the three
// handles, never the guarded values. Lock order: session before proxy_target; proxy_port is
// never held together with another lock.
struct AppState {
    Slot<std::optional<NasSession>> session;
    Slot<std::uint16_t> proxy_port;
    Slot<std::optional<ProxyTarget>> proxy_target;
};

inline Slot<std::optional<ProxyTarget>> new_proxy_target_slot() {
    return make_slot<std::optional<ProxyTarget>>();
}

inline AppState make_app_state(Slot<std::optional<ProxyTarget>> proxy_target) {
    return AppState{make_slot<std::optional<NasSession>>(), make_slot<std::uint16_t>(0),
                    std::move(proxy_target)};
}

} // namespace orvane
