// photo_thumbnail_login: the number of the current login, which the page puts in the media
// proxy's thumbnail addresses. Without a login it is not connected, as every NAS command is.

#include "photos/photos_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> photo_thumbnail_login(ProxyTargetSlot proxy_target) {
    std::uint64_t login = 0;
    {
        auto target = co_await proxy_target->lock();
        if (!target->has_value())
            co_return not_connected();
        login = (*target)->generation;
    }
    co_return answer(login);
}

} // namespace orvane
