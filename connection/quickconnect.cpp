#include "connection/quickconnect.hpp"

namespace orvane {

// FIXME: ask the relay service; until then no ID resolves and nothing is sent.
boost::asio::awaitable<Result<QuickConnectEndpoint>> resolve_quickconnect(std::string) {
    co_return Error{"QuickConnect is not available in this build"};
}

} // namespace orvane
