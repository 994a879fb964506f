// file_create_folder and file_rename: changes the NAS makes before it replies.

#include "files/file_request_frame.hpp"
#include "files/files_commands.hpp"

namespace orvane {

// Builds the parameters of the create call and leaves the session and the reply to
// send_file_request.
boost::asio::awaitable<CommandResult> file_create_folder(SessionSlot session,
                                                         FileCreateFolderRequest request) {
    // The request was taken by value and lives in the coroutine frame, so its strings can be moved
    // out.
    DsmParams params{{"api", "SYNO.FileStation.CreateFolder"},
                     {"version", "2"},
                     {"method", "create"},
                     {"folder_path", std::move(request.folder_path)},
                     {"name", std::move(request.name)}};
    co_return co_await send_file_request(std::move(session), std::move(params));
}

// Follows the same steps as file_create_folder, but names the item by path where that one sends
// folder_path.
boost::asio::awaitable<CommandResult> file_rename(SessionSlot session, FileRenameRequest request) {
    DsmParams params{{"api", "SYNO.FileStation.Rename"},
                     {"version", "2"},
                     {"method", "rename"},
                     {"path", std::move(request.path)},
                     {"name", std::move(request.name)}};
    co_return co_await send_file_request(std::move(session), std::move(params));
}

} // namespace orvane
