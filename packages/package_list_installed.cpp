// package_list_installed: the NAS's installed packages, its reply handed on unchanged.

#include "monitor/installed_packages.hpp"
#include "packages/packages_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> package_list_installed(AppState state) {
    auto session = co_await state.session->lock();
    if (!session->has_value())
        co_return not_connected();
    auto reply = co_await list_installed_packages(**session);
    if (!reply)
        co_return std::move(reply).take_error();
    co_return answer(*reply);
}

} // namespace orvane
