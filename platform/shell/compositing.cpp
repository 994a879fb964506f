/*
 * Decides how the web view composites from two inputs, whether a device folder holds a render node
 * and what two environment variables ask for; the decision reads neither itself, so both must be
 * gathered first.
 */
#include "platform/shell/compositing.hpp"

#include <cstdlib>
#include <system_error>

namespace orvane::platform {

Compositing compositing_for(GpuPresence gpu, CompositingOverrides overrides) {
    // Tested first, so acceleration wins when both overrides are set, even without a GPU.
    if (overrides.force_accelerated) {
        return Compositing::Accelerated;
    }
    if (overrides.force_software || gpu == GpuPresence::None) {
        return Compositing::Software;
    }
    return Compositing::Accelerated;
}

bool is_render_node_name(std::string_view name) {
    constexpr std::string_view prefix = "renderD";
    // "renderD128" passes; "card0" and a bare "renderD" do not.
    return name.size() > prefix.size() && name.starts_with(prefix);
}

GpuPresence find_gpu(const std::filesystem::path& devices) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(devices, error), end; !error && entry != end;
         entry.increment(error)) {
        if (is_render_node_name(entry->path().filename().string())) {
            return GpuPresence::RenderNode;
        }
    }
    return GpuPresence::None;
}

CompositingOverrides compositing_overrides_from_environment() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        // Unset, empty and "0" all count as off.
        return value != nullptr && *value != '\0' && std::string_view(value) != "0";
    };
    return {.force_accelerated = set("WEBKIT_FORCE_COMPOSITING_MODE"),
            .force_software = set("WEBKIT_DISABLE_COMPOSITING_MODE")};
}

} // namespace orvane::platform
