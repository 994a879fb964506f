#pragma once

// The program's command table: every module's table, joined.

#include "core/commands/command_index.hpp"

#include <cstddef>
#include <span>

namespace orvane {

inline constexpr std::size_t command_count = 82;

std::span<const CommandEntry> command_table();
const CommandIndex& command_index();

} // namespace orvane
