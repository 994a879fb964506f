// file_download_save, file_download_status and file_download_cancel: a NAS file saved by this
// program to a file the user picks in the shell's save dialog, through the shared registry of
// saved downloads.

#include "connection/dsm/download_address.hpp"
#include "files/files_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> file_download_save(SessionSlot session, SaveDialogSlot dialog,
                                                         FileDownloadsSlot downloads,
                                                         FileDownloadRequest request) {
    auto address = [path = std::move(request.path)](const NasSession& nas) -> Result<std::string> {
        return build_download_url(nas, path);
    };
    co_return co_await save_nas_download(std::move(session), std::move(dialog),
                                         std::move(downloads), std::move(request.name),
                                         std::move(address));
}

boost::asio::awaitable<CommandResult> file_download_status(FileDownloadsSlot downloads,
                                                           std::uint32_t id) {
    co_return co_await saved_download_status(std::move(downloads), id);
}

boost::asio::awaitable<CommandResult> file_download_cancel(FileDownloadsSlot downloads,
                                                           std::uint32_t id) {
    co_return co_await cancel_saved_download(std::move(downloads), id);
}

} // namespace orvane
