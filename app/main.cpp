#include "app/run.hpp"
#include "platform/shell/painting.hpp"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // Before any thread starts: the choice is made through the environment.
    orvane::platform::choose_painting();
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return orvane::run(orvane::read_command_line(arguments));
}
