#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace orvane::platform {

// The folder where the kernel lists the machine's graphics devices.
inline constexpr std::string_view device_folder = "/dev/dri";

// True when `folder` holds a render node (renderD128, ...), the device through which a
// program draws with a GPU without owning the display.
bool find_gpu(const std::filesystem::path& folder);

// Whether the web view should paint with Skia on the CPU. Without a GPU its GL painting runs on
// a software GL, which does the same work as Skia's own rasteriser and more. A choice the user
// made in the environment (`user_choice`, the variable's value when set) is kept.
bool wants_cpu_painting(bool has_gpu, std::optional<std::string_view> user_choice);

// Sets the web view's painting from the machine; to be called before GTK or WebKit start.
void choose_painting();

} // namespace orvane::platform
