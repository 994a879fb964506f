// photo_download_url: the NAS address that downloads items (one file, or an archive of several),
// built from the session under its lock; nothing is sent.

#include "photos/photo_addresses.hpp"
#include "photos/photos_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> photo_download_url(SessionSlot session,
                                                         PhotoItemsRequest request) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    auto address = build_photo_download_url(**slot, request.ids, request.shared.value_or(false),
                                            request.passphrase);
    if (!address)
        co_return std::move(address).take_error();
    co_return answer(std::move(address).value());
}

} // namespace orvane
