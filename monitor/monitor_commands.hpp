/*
 * Declares the coroutines behind the monitor commands, which monitor_table.hpp binds to their
 * names and argument keys. Each takes the shared session slot and not a session;
 * nas_get_system_info locks it when it runs and answers not connected if it is empty.
 */
#pragma once

// System figures, logs and connections of the current NAS.

#include "connection/dsm/nas_session.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// With the optionals absent the tests expect offset 0, limit 100 and the type general; an empty
// logtype sends no type.
boost::asio::awaitable<CommandResult> nas_get_logs(SessionSlot session,
                                                   std::optional<std::uint32_t> offset,
                                                   std::optional<std::uint32_t> limit,
                                                   std::optional<std::string> logtype);
boost::asio::awaitable<CommandResult> nas_get_log_status(SessionSlot session);
boost::asio::awaitable<CommandResult> nas_get_latest_logs(SessionSlot session);
// The tests expect offset 0 and limit 50 when these are absent.
boost::asio::awaitable<CommandResult> nas_get_connections(SessionSlot session,
                                                          std::optional<std::uint32_t> offset,
                                                          std::optional<std::uint32_t> limit);
boost::asio::awaitable<CommandResult> nas_get_system_info(SessionSlot session);

} // namespace orvane
