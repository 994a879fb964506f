/*
 * Lists this folder's commands at compile time, each name bound to its function.
 */
#pragma once

#include "connection/dsm/nas_activity.hpp"
#include "core/commands/command_entry.hpp"

#include <array>

namespace orvane {

inline constexpr std::array dsm_commands{
    async_command<&nas_activity>("nas_activity"),
};

} // namespace orvane
