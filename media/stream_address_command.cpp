// media_get_stream_url: the NAS's own download address of a file, for when the proxy does not
// listen. Nothing is sent.

#include "connection/dsm/download_address.hpp"
#include "media/media_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> media_get_stream_url(SessionSlot session, std::string path) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    co_return answer(build_download_url(**slot, path));
}

} // namespace orvane
