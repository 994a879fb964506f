/*
 * Ties each store command's name to its function, listing the argument names in the order of the
 * function's parameters.
 */
#pragma once

#include "connection/store/store_commands.hpp"
#include "core/commands/command_entry.hpp"

#include <array>

namespace orvane {

inline constexpr std::array store_commands{
    sync_command<&secure_save>("secure_save", {"userUid", "key", "data"}),
    sync_command<&secure_load>("secure_load", {"userUid", "key"}),
    sync_command<&secure_delete>("secure_delete", {"userUid", "key"}),
};

} // namespace orvane
