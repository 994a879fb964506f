#pragma once

#include <span>

namespace orvane::platform {

// The window's 32 x 32 PNG icon, compiled in at build time; empty when the build had none.
std::span<const unsigned char> window_icon_png();

} // namespace orvane::platform
