#pragma once

// The commands of the NAS connection: login, logout, discovery and the secure store.

#include "connection/login_request.hpp"
#include "core/app_state.hpp"
#include "core/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <string>

namespace orvane {

boost::asio::awaitable<CommandResult> nas_discover();
boost::asio::awaitable<CommandResult> nas_login(AppState state, LoginRequest request);
boost::asio::awaitable<CommandResult> nas_logout(AppState state);

// Synchronous: run to completion on the main thread, one after another.
CommandResult secure_save(std::string user_uid, std::string key, std::string data);
CommandResult secure_load(std::string user_uid, std::string key);
CommandResult secure_delete(std::string user_uid, std::string key);

} // namespace orvane
