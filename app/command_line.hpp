#pragma once

#include <span>
#include <string_view>

namespace orvane {

struct StartOptions {
    bool automation = false; // let a WebDriver session control the window
};

// Arguments other than the program's own are ignored: a WebDriver may pass its own.
StartOptions read_command_line(std::span<const std::string_view> arguments);

} // namespace orvane
