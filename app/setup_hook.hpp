#pragma once

#include "app/app_state.hpp"

namespace orvane {

// Called once by the shell when the window is ready: starts the media proxy as a task on the
// worker pool and returns at once, without waiting for it.
void setup_hook(const AppState& state);

} // namespace orvane
