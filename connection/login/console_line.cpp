/*
 * Adds the newline to a copy of the text first, so that one fwrite carries the complete line.
 */
#include "connection/login/console_line.hpp"

#include <cstdio>
#include <string>

namespace orvane {

void write_console_line(std::string_view text) {
    std::string line(text);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace orvane
