#pragma once

// Downloads of NAS files that this program saves itself, to files the user chose in the shell's
// save dialog. Every module that saves NAS files shares the one registry: each download runs in
// the background after the command that started it has answered, and the page follows it by id
// and may end it. The session id stays inside the program: the download goes through the
// session's own certificate rule and token, and no address is shown or written anywhere.

#include "connection/dsm/nas_download.hpp"
#include "connection/dsm/nas_session.hpp"
#include "core/base/async_lock.hpp"
#include "core/commands/command_result.hpp"
#include "platform/shell/save_dialog.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace orvane {

enum class FileDownloadState { running, done, failed, cancelled };

struct FileDownload {
    std::uint32_t id = 0;
    std::string file; // where it is saved, once done
    std::shared_ptr<TransferControl> control = std::make_shared<TransferControl>();
    FileDownloadState state = FileDownloadState::running;
    std::string error; // set when failed
};

// Every download of this run, by id; written under the slot's lock only.
struct FileDownloads {
    std::uint32_t last_id = 0;
    std::map<std::uint32_t, FileDownload> downloads;
};

using FileDownloadsSlot = Slot<FileDownloads>;
using SaveDialogSlot = Slot<platform::SaveDialog>;

// The NAS address of what is saved, built from the session under its lock; a text when the
// request cannot be made into one.
using DownloadAddress = std::function<Result<std::string>(const NasSession& session)>;

// Asks where to save (`suggested_name` filled in), then starts the download in the background:
// {"id", "file"}, or null when the user cancelled the dialog, in which case nothing is sent.
boost::asio::awaitable<CommandResult> save_nas_download(SessionSlot session, SaveDialogSlot dialog,
                                                        FileDownloadsSlot downloads,
                                                        std::string suggested_name,
                                                        DownloadAddress address);

// {"state": "running"|"done"|"failed"|"cancelled", "received": bytes, "total": bytes or null,
//  "error": text or null, "file": text}
boost::asio::awaitable<CommandResult> saved_download_status(FileDownloadsSlot downloads,
                                                            std::uint32_t id);

// Asks a running download to stop; it ends as cancelled, its .part removed. null.
boost::asio::awaitable<CommandResult> cancel_saved_download(FileDownloadsSlot downloads,
                                                            std::uint32_t id);

} // namespace orvane
