#include "media/media_commands.hpp"
#include "media/proxy/proxy_access.hpp"

namespace orvane {

// Only the page can call commands, so only the page learns the token its proxy addresses need.
boost::asio::awaitable<CommandResult> media_proxy_token() {
    co_return answer(proxy_access_token());
}

} // namespace orvane
