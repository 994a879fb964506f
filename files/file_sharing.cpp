// file_share_link: a share link of one path (sent plain, not as a list); the NAS lists the
// link under `data.links`.

#include "files/file_request_frame.hpp"
#include "files/files_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> file_share_link(SessionSlot session, std::string path) {
    DsmParams params{{"api", "SYNO.FileStation.Sharing"},
                     {"version", "3"},
                     {"method", "create"},
                     {"path", std::move(path)}};
    co_return co_await send_file_request(std::move(session), std::move(params));
}

} // namespace orvane
