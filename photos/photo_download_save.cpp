// photo_download_save, photo_download_status and photo_download_cancel: items saved by this
// program to a file the user picks in the shell's save dialog (one file, or the NAS's archive of
// several), through the shared registry of saved downloads.

#include "photos/photo_addresses.hpp"
#include "photos/photos_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> photo_download_save(SessionSlot session,
                                                          SaveDialogSlot dialog,
                                                          FileDownloadsSlot downloads,
                                                          PhotoDownloadRequest request) {
    auto address = [ids = std::move(request.ids), shared = request.shared.value_or(false),
                    passphrase = std::move(request.passphrase)](const NasSession& nas) {
        return build_photo_download_url(nas, ids, shared, passphrase);
    };
    co_return co_await save_nas_download(std::move(session), std::move(dialog),
                                         std::move(downloads), std::move(request.name),
                                         std::move(address));
}

boost::asio::awaitable<CommandResult> photo_download_status(FileDownloadsSlot downloads,
                                                            std::uint32_t id) {
    co_return co_await saved_download_status(std::move(downloads), id);
}

boost::asio::awaitable<CommandResult> photo_download_cancel(FileDownloadsSlot downloads,
                                                            std::uint32_t id) {
    co_return co_await cancel_saved_download(std::move(downloads), id);
}

} // namespace orvane
