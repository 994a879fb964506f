#pragma once

#include "connection/dsm/nas_activity.hpp"
#include "connection/dsm/nas_session.hpp"
#include "connection/dsm/proxy_target.hpp"
#include "connection/dsm/saved_downloads.hpp"
#include "core/commands/shared_state.hpp"
#include "media/proxy/media_proxy.hpp"
#include "platform/shell/save_dialog.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace orvane {

// The record shared by the command handlers and the media proxy for the whole run. Copying it
// copies the handles, never the guarded values. Lock order: session before proxy_target, and
// session before activity; proxy_port is never held together with another lock.
struct AppState {
    SessionSlot session;
    ProxyPortSlot proxy_port;
    ProxyTargetSlot proxy_target;
    ActivitySlot activity;
    // How the user picks where a download is saved: the shell's dialog, set before the shell
    // starts.
    Slot<platform::SaveDialog> save_dialog;
    FileDownloadsSlot downloads;
};

inline AppState make_app_state(platform::SaveDialog save_dialog = {}) {
    return AppState{make_slot<std::optional<NasSession>>(),
                    make_slot<std::uint16_t>(0),
                    make_slot<std::optional<ProxyTarget>>(),
                    make_slot<std::optional<NasActivity>>(),
                    make_slot<platform::SaveDialog>(std::move(save_dialog)),
                    make_slot<FileDownloads>()};
}

// The slots that handlers may take, as the command table sees them.
inline SharedState shared_state(const AppState& state) {
    return SharedState(state.session, state.proxy_port, state.proxy_target, state.activity,
                       state.save_dialog, state.downloads);
}

// The same slots, known at compile time, for the table's check that each handler's slots exist.
inline constexpr std::array provided_slots{
    slot_id<std::optional<NasSession>>(),  slot_id<std::uint16_t>(),
    slot_id<std::optional<ProxyTarget>>(), slot_id<std::optional<NasActivity>>(),
    slot_id<platform::SaveDialog>(),       slot_id<FileDownloads>()};

} // namespace orvane
