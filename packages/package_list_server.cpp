// package_list_server: the catalogue that the package server offers this NAS.

#include "packages/one_request.hpp"
#include "packages/package_requests.hpp"
#include "packages/packages_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> package_list_server(SessionSlot session) {
    co_return co_await answer_one_request(std::move(session), HttpMethod::get, catalogue_params());
}

} // namespace orvane
