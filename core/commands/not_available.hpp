#pragma once

#include "core/commands/command_result.hpp"

#include <string_view>

namespace orvane {

// The answer of a command whose module is not built yet: an error, never a made-up success.
Error not_available(std::string_view command);

} // namespace orvane
