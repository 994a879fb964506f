/*
 * Sets WebKit's painting variable when it is unset and the device folder shows no render node.
 */
#include "platform/shell/painting_choice.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace orvane::platform {

bool has_render_node(std::string_view dri_folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::path(dri_folder), error);
    // A folder that is missing or cannot be opened counts as having no render node, which leads to
    // painting on the processor.
    if (error)
        return false;
    for (const auto& entry : entries) {
        if (entry.path().filename().string().starts_with("renderD"))
            return true;
    }
    return false;
}

void choose_painting(std::string_view dri_folder) {
    // getenv and setenv need null-terminated text, which a string_view does not promise, hence the
    // copy.
    const std::string variable(cpu_painting_variable);
    if (std::getenv(variable.c_str()) != nullptr || has_render_node(dri_folder))
        return;
    ::setenv(variable.c_str(), "1", 0);
}

} // namespace orvane::platform
