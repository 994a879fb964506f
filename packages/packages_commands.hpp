/*
 * Declares the coroutines that packages_table.hpp binds to command names, so a changed parameter
 * list here calls for changed argument names there. They take the session slot by value, which
 * lets each coroutine keep its own handle while it is suspended. The package commands wait for the
 * slot's lock, so a long install delays the others.
 */
#pragma once

// Installed and catalogue packages, and Docker containers.

#include "connection/dsm/nas_activity.hpp"
#include "connection/dsm/nas_session.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// A refusal by the NAS comes back as a value, not as an error: the caller has to look at success
// in the JSON.
boost::asio::awaitable<CommandResult> package_uninstall(SessionSlot session, std::string id);
boost::asio::awaitable<CommandResult> package_start(SessionSlot session, std::string id);
boost::asio::awaitable<CommandResult> package_stop(SessionSlot session, std::string id);
boost::asio::awaitable<CommandResult> package_list_installed(SessionSlot session);
// Asks with blforcereload set to false.
boost::asio::awaitable<CommandResult> package_list_server(SessionSlot session);
// Holds the session for the whole install, for up to about two minutes, and reports its
// progress in the activity record meanwhile.
boost::asio::awaitable<CommandResult> package_install(SessionSlot session, ActivitySlot activity,
                                                      std::string id, std::string url,
                                                      std::string volume, std::uint64_t size,
                                                      std::string checksum);
boost::asio::awaitable<CommandResult> docker_list(SessionSlot session);
boost::asio::awaitable<CommandResult> docker_get_container(SessionSlot session, std::string name);
boost::asio::awaitable<CommandResult> docker_start(SessionSlot session, std::string name);
boost::asio::awaitable<CommandResult> docker_stop(SessionSlot session, std::string name);
boost::asio::awaitable<CommandResult> docker_restart(SessionSlot session, std::string name);
boost::asio::awaitable<CommandResult> docker_get_resource(SessionSlot session);

} // namespace orvane
