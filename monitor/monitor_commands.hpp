#pragma once

// System figures, logs and connections of the current NAS.

#include "core/app_state.hpp"
#include "core/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

boost::asio::awaitable<CommandResult> nas_get_logs(AppState state,
                                                   std::optional<std::uint32_t> offset,
                                                   std::optional<std::uint32_t> limit,
                                                   std::optional<std::string> logtype);
boost::asio::awaitable<CommandResult> nas_get_log_status(AppState state);
boost::asio::awaitable<CommandResult> nas_get_latest_logs(AppState state);
boost::asio::awaitable<CommandResult> nas_get_connections(AppState state,
                                                          std::optional<std::uint32_t> offset,
                                                          std::optional<std::uint32_t> limit);
boost::asio::awaitable<CommandResult> nas_get_system_info(AppState state);

} // namespace orvane
