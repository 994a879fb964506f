#pragma once

// The program's command table: every module's table, joined.

#include "core/commands/command_index.hpp"

#include <span>

namespace orvane {

std::span<const CommandEntry> command_table();
const CommandIndex& command_index();

} // namespace orvane
