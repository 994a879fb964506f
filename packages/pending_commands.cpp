// Commands of this module that are not built yet. Each answers as the finished command does
// without a session, and otherwise says that it is not available.

#include "connection/dsm/pending_nas_command.hpp"
#include "packages/packages_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> package_uninstall(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "package_uninstall");
}

boost::asio::awaitable<CommandResult> package_start(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "package_start");
}

boost::asio::awaitable<CommandResult> package_stop(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "package_stop");
}

boost::asio::awaitable<CommandResult> package_list_server(SessionSlot session) {
    co_return co_await pending_nas_command(std::move(session), "package_list_server");
}

boost::asio::awaitable<CommandResult> package_install(SessionSlot session, std::string, std::string,
                                                      std::string, std::uint64_t, std::string) {
    co_return co_await pending_nas_command(std::move(session), "package_install");
}

// The slot is moved on, and the result of pending_nas_command is returned unchanged.
boost::asio::awaitable<CommandResult> docker_list(SessionSlot session) {
    co_return co_await pending_nas_command(std::move(session), "docker_list");
}

// The name is accepted to keep the signature that the header declares and the table binds by
// address. It is left unnamed because nothing here reads it.
boost::asio::awaitable<CommandResult> docker_get_container(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "docker_get_container");
}

boost::asio::awaitable<CommandResult> docker_start(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "docker_start");
}

boost::asio::awaitable<CommandResult> docker_stop(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "docker_stop");
}

// Start, stop and restart differ only in the text they pass on. The compiler does not compare that
// text with the function's name, so a copied body with the old text would build and hand over the
// wrong command name.
boost::asio::awaitable<CommandResult> docker_restart(SessionSlot session, std::string) {
    co_return co_await pending_nas_command(std::move(session), "docker_restart");
}

// Takes the session alone, as docker_list does, so its table entry lists no argument names.
boost::asio::awaitable<CommandResult> docker_get_resource(SessionSlot session) {
    co_return co_await pending_nas_command(std::move(session), "docker_get_resource");
}

} // namespace orvane
