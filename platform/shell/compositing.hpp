#pragma once

#include <filesystem>
#include <string_view>

namespace orvane::platform {

// How the web view draws the page. Accelerated: every page layer goes to a GL compositor, which
// on a machine without a GPU is a GL rasteriser running in software; a few ambient animations
// then cost a large share of a core, since each of their steps recomposites the whole window.
// Software: the page is painted on the CPU, and a step repaints only the area that changed.
enum class Compositing { Accelerated, Software };

// Whether the machine has a GPU that the web view could draw with.
enum class GpuPresence { RenderNode, None };

// The web view's own override variables, as this launch set them.
struct CompositingOverrides {
    bool force_accelerated = false;
    bool force_software = false;
};

// The compositing for a machine: GL only where a GPU renders it, unless the user's launch asked
// WebKit for one or the other.
Compositing compositing_for(GpuPresence gpu, CompositingOverrides overrides);

// The name of a device under /dev/dri that a GPU's driver exposes for rendering.
bool is_render_node_name(std::string_view name);

// Looks for a render node in `devices` (/dev/dri on Linux); a folder that cannot be read has none.
GpuPresence find_gpu(const std::filesystem::path& devices);

// Reads WebKit's own WEBKIT_FORCE_COMPOSITING_MODE and WEBKIT_DISABLE_COMPOSITING_MODE.
CompositingOverrides compositing_overrides_from_environment();

} // namespace orvane::platform
