#pragma once

// Where the web view paints. Without a GPU, Mesa renders WebKit's GL painting in software
// (llvmpipe), compiling a program of shaders with LLVM for each new kind of drawing on the web
// process's main thread: the first frames of a screen full of pictures took seconds. WebKit's
// own painting on the processor is far cheaper there; with a GPU, its GL painting stays.

#include <string_view>

namespace orvane::platform {

// The environment variable that makes WebKit paint with the processor (set before the web
// process starts, which inherits it).
inline constexpr std::string_view cpu_painting_variable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// Whether the folder of DRM devices (normally /dev/dri) holds a render node ("renderD128"):
// without one, GL falls back to software rendering.
bool has_render_node(std::string_view dri_folder);

// Asks WebKit to paint with the processor when the machine has no render node, unless the
// variable is already set (the user's own choice wins). Call before any thread that reads the
// environment starts, and before the first web view.
void choose_painting(std::string_view dri_folder = "/dev/dri");

} // namespace orvane::platform
