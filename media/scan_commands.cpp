// media_scan_folder and audio_scan_folder: every video or music file below a NAS folder. The
// session lock is held for the whole walk, so the listings reach the NAS one at a time.

#include "media/folder_scan.hpp"
#include "media/media_commands.hpp"

namespace orvane {

namespace {

boost::asio::awaitable<CommandResult> scan_with_session(SessionSlot session, std::string folder,
                                                        const MediaKind& kind) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    co_return co_await scan_media_folder(**slot, std::move(folder), kind);
}

} // namespace

boost::asio::awaitable<CommandResult> media_scan_folder(SessionSlot session,
                                                        std::string folder_path) {
    co_return co_await scan_with_session(std::move(session), std::move(folder_path), video_kind);
}

boost::asio::awaitable<CommandResult> audio_scan_folder(SessionSlot session,
                                                        std::string folder_path) {
    co_return co_await scan_with_session(std::move(session), std::move(folder_path), audio_kind);
}

} // namespace orvane
