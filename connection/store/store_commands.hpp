#pragma once

// The secure store's commands. Synchronous: they run to completion on the main thread, one
// after another.

#include "core/commands/command_result.hpp"

#include <string>

namespace orvane {

CommandResult secure_save(std::string user_uid, std::string key, std::string data);
CommandResult secure_load(std::string user_uid, std::string key);
CommandResult secure_delete(std::string user_uid, std::string key);

} // namespace orvane
