#pragma once

#include "core/app_state.hpp"
#include "core/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <string_view>

namespace orvane {

// The answer of a command whose module is not built yet: an error, never a made-up success.
Error not_available(std::string_view command);

// The same for a command that talks to the NAS: without a session it answers "Not connected",
// as the finished command will.
boost::asio::awaitable<CommandResult> pending_nas_command(AppState state, std::string_view command);

} // namespace orvane
