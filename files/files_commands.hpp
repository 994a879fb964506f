#pragma once

// FileStation: shared folders, listings and file operations of the current NAS.

#include "connection/dsm/nas_session.hpp"
#include "connection/dsm/saved_downloads.hpp"
#include "core/commands/command_result.hpp"
#include "files/file_requests.hpp"

#include <boost/asio/awaitable.hpp>
#include <string>
#include <vector>

namespace orvane {

// Listings (file_listing.cpp)
boost::asio::awaitable<CommandResult> file_list_shares(SessionSlot session);
boost::asio::awaitable<CommandResult> file_list(SessionSlot session, FileListRequest request);
boost::asio::awaitable<CommandResult> file_get_info(SessionSlot session,
                                                    std::vector<std::string> paths);

// Changes answered at once (file_changes.cpp)
boost::asio::awaitable<CommandResult> file_create_folder(SessionSlot session,
                                                         FileCreateFolderRequest request);
boost::asio::awaitable<CommandResult> file_rename(SessionSlot session, FileRenameRequest request);

// Background tasks on the NAS (file_tasks.cpp): the start answers the NAS's first reply, with
// its `taskid`; file_task_status asks how the task goes and file_task_stop ends it.
boost::asio::awaitable<CommandResult> file_delete(SessionSlot session, FileDeleteRequest request);
boost::asio::awaitable<CommandResult> file_copy_move(SessionSlot session,
                                                     FileCopyMoveRequest request);
boost::asio::awaitable<CommandResult> file_compress(SessionSlot session,
                                                    FileCompressRequest request);
boost::asio::awaitable<CommandResult> file_task_status(SessionSlot session,
                                                       FileTaskRequest request);
boost::asio::awaitable<CommandResult> file_task_stop(SessionSlot session, FileTaskRequest request);

// Links and addresses (file_sharing.cpp, file_download_url.cpp)
boost::asio::awaitable<CommandResult> file_share_link(SessionSlot session, std::string path);
boost::asio::awaitable<CommandResult> file_download_url(SessionSlot session, std::string path);

// Saving a NAS file to a local file (file_download_save.cpp): the shell's save dialog picks the
// file ({"id", "file"}, or null when the user cancels), then the download runs in the
// background, followed and ended by id.
boost::asio::awaitable<CommandResult> file_download_save(SessionSlot session, SaveDialogSlot dialog,
                                                         FileDownloadsSlot downloads,
                                                         FileDownloadRequest request);
boost::asio::awaitable<CommandResult> file_download_status(FileDownloadsSlot downloads,
                                                           std::uint32_t id);
boost::asio::awaitable<CommandResult> file_download_cancel(FileDownloadsSlot downloads,
                                                           std::uint32_t id);

} // namespace orvane
