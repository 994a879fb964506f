#pragma once

// Installed and catalogue packages, and Docker containers.

#include "core/app_state.hpp"
#include "core/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

boost::asio::awaitable<CommandResult> package_uninstall(AppState state, std::string id);
boost::asio::awaitable<CommandResult> package_start(AppState state, std::string id);
boost::asio::awaitable<CommandResult> package_stop(AppState state, std::string id);
boost::asio::awaitable<CommandResult> package_list_installed(AppState state);
boost::asio::awaitable<CommandResult> package_list_server(AppState state);
boost::asio::awaitable<CommandResult> package_install(AppState state, std::string id,
                                                      std::string url, std::string volume,
                                                      std::uint64_t size, std::string checksum);
boost::asio::awaitable<CommandResult> docker_list(AppState state);
boost::asio::awaitable<CommandResult> docker_get_container(AppState state, std::string name);
boost::asio::awaitable<CommandResult> docker_start(AppState state, std::string name);
boost::asio::awaitable<CommandResult> docker_stop(AppState state, std::string name);
boost::asio::awaitable<CommandResult> docker_restart(AppState state, std::string name);
boost::asio::awaitable<CommandResult> docker_get_resource(AppState state);

} // namespace orvane
