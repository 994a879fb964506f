#include "platform/known_folders.hpp"

#include <cstdlib>
#include <string_view>

namespace orvane {
namespace {

std::optional<std::string> absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}

// The XDG rules ignore relative values, so a relative HOME is treated as missing too.
std::optional<std::string> xdg_folder(const char* variable, std::string_view home_suffix) {
    if (auto folder = absolute_env(variable))
        return folder;
    auto home = absolute_env("HOME");
    if (!home)
        return std::nullopt;
    return *home + std::string(home_suffix);
}

} // namespace

std::optional<std::string> user_data_dir() {
    return xdg_folder("XDG_DATA_HOME", "/.local/share");
}

std::optional<std::string> user_config_dir() {
    return xdg_folder("XDG_CONFIG_HOME", "/.config");
}

} // namespace orvane
