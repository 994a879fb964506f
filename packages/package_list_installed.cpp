// package_list_installed: the NAS's installed packages with the members the package screen
// reads, its reply handed on unchanged.

#include "connection/dsm/installed_packages.hpp"
#include "packages/package_requests.hpp"
#include "packages/packages_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> package_list_installed(SessionSlot session) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    auto reply = co_await list_installed_packages(**slot, installed_package_details);
    if (!reply)
        co_return std::move(reply).take_error();
    co_return answer(std::move(reply).value());
}

} // namespace orvane
