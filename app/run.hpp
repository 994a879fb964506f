#pragma once

#include "app/command_line.hpp"

namespace orvane {

// The whole start-up and the window's event loop. Returns the process exit code: 0 after the
// window was closed, 101 when start-up failed.
int run(const StartOptions& options);

} // namespace orvane
