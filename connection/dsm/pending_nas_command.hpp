#pragma once

#include "connection/dsm/nas_session.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <string_view>

namespace orvane {

// The answer of a NAS command whose module is not built yet: without a session it answers
// "Not connected", as the finished command will, and otherwise that it is not available.
boost::asio::awaitable<CommandResult> pending_nas_command(SessionSlot session,
                                                          std::string_view command);

} // namespace orvane
