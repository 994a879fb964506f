#pragma once

#include <string_view>

namespace orvane {

// One diagnostic line on standard error, written whole so that lines of concurrent tasks do
// not interleave. Callers never pass a password, session id, token or device token.
void write_console_line(std::string_view text);

} // namespace orvane
