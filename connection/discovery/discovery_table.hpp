/*
 * Lists, at compile time, the single discovery command "nas_discover" and its handler.
 */
#pragma once

#include "connection/discovery/discovery_commands.hpp"
#include "core/commands/command_entry.hpp"

#include <array>

namespace orvane {

inline constexpr std::array discovery_commands{
    async_command<&nas_discover>("nas_discover"),
};

} // namespace orvane
