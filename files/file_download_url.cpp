// file_download_url: the NAS's download address of a path, built from the session without
// asking the NAS; the lock is held only while the session is read.

#include "connection/dsm/download_address.hpp"
#include "files/files_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> file_download_url(SessionSlot session, std::string path) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    co_return answer(build_download_url(**slot, path));
}

} // namespace orvane
