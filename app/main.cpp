#include "app/run.hpp"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return orvane::run(orvane::read_command_line(arguments));
}
