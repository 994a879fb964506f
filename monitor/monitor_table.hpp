/*
 * Binds each monitor command's name to its coroutine and the argument keys it reads, in a
 * compile-time array that the tests search by name.
 */
#pragma once

#include "core/commands/command_entry.hpp"
#include "monitor/monitor_commands.hpp"

#include <array>

namespace orvane {

// The keys follow the order of the function's parameters after the session.
inline constexpr std::array monitor_commands{
    async_command<&nas_get_logs>("nas_get_logs", {"offset", "limit", "logtype"}),
    async_command<&nas_get_log_status>("nas_get_log_status"),
    async_command<&nas_get_latest_logs>("nas_get_latest_logs"),
    async_command<&nas_get_connections>("nas_get_connections", {"offset", "limit"}),
    async_command<&nas_get_system_info>("nas_get_system_info"),
};

} // namespace orvane
