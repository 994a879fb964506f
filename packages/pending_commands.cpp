// Commands of this module that are not built yet. Each answers as the finished command does
// without a session, and otherwise says that it is not available.

#include "core/pending_command.hpp"
#include "packages/packages_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> package_uninstall(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "package_uninstall");
}

boost::asio::awaitable<CommandResult> package_start(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "package_start");
}

boost::asio::awaitable<CommandResult> package_stop(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "package_stop");
}

boost::asio::awaitable<CommandResult> package_list_server(AppState state) {
    co_return co_await pending_nas_command(std::move(state), "package_list_server");
}

boost::asio::awaitable<CommandResult> package_install(AppState state, std::string, std::string,
                                                      std::string, std::uint64_t, std::string) {
    co_return co_await pending_nas_command(std::move(state), "package_install");
}

boost::asio::awaitable<CommandResult> docker_list(AppState state) {
    co_return co_await pending_nas_command(std::move(state), "docker_list");
}

boost::asio::awaitable<CommandResult> docker_get_container(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "docker_get_container");
}

boost::asio::awaitable<CommandResult> docker_start(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "docker_start");
}

boost::asio::awaitable<CommandResult> docker_stop(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "docker_stop");
}

boost::asio::awaitable<CommandResult> docker_restart(AppState state, std::string) {
    co_return co_await pending_nas_command(std::move(state), "docker_restart");
}

boost::asio::awaitable<CommandResult> docker_get_resource(AppState state) {
    co_return co_await pending_nas_command(std::move(state), "docker_get_resource");
}

} // namespace orvane
