/*
 * Registers the login and logout commands by name; only nas_login takes an argument, called
 * request.
 */
#pragma once

#include "connection/login/login_commands.hpp"
#include "core/commands/command_entry.hpp"

#include <array>

namespace orvane {

inline constexpr std::array login_commands{
    async_command<&nas_login>("nas_login", {"request"}),
    async_command<&nas_logout>("nas_logout"),
};

} // namespace orvane
