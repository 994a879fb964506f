#pragma once

#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>

namespace orvane {

// Scans the computer's private networks for NAS devices.
boost::asio::awaitable<CommandResult> nas_discover();

} // namespace orvane
