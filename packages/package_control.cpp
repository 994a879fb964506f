// package_start, package_stop and package_uninstall: one POST each; a refusal by the NAS is an
// ordinary answer, which the screen reports as a failure.

#include "packages/one_request.hpp"
#include "packages/package_requests.hpp"
#include "packages/packages_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> package_start(SessionSlot session, std::string id) {
    co_return co_await answer_one_request(std::move(session), HttpMethod::post,
                                          package_control_params(PackageControl::start, id));
}

boost::asio::awaitable<CommandResult> package_stop(SessionSlot session, std::string id) {
    co_return co_await answer_one_request(std::move(session), HttpMethod::post,
                                          package_control_params(PackageControl::stop, id));
}

boost::asio::awaitable<CommandResult> package_uninstall(SessionSlot session, std::string id) {
    co_return co_await answer_one_request(std::move(session), HttpMethod::post,
                                          package_uninstall_params(id));
}

} // namespace orvane
