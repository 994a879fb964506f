/*
 * Compares each argument with the exact text --automation; every other argument leaves the options
 * as they were.
 */
#include "app/command_line.hpp"

namespace orvane {

StartOptions read_command_line(std::span<const std::string_view> arguments) {
    StartOptions options;
    for (auto argument : arguments) {
        if (argument == "--automation")
            options.automation = true;
    }
    return options;
}

} // namespace orvane
