/*
 * Formats a Unix time as UTC text through strftime; a result too long for the 64-byte buffer comes
 * back empty.
 */
#include "tests/fake_dsm/clock_text.hpp"

#include <ctime>

namespace orvane::fake_dsm {

std::string clock_text(std::int64_t unix_time, const char* format) {
    std::time_t time = static_cast<std::time_t>(unix_time);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[64];
    auto length = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, length);
}

} // namespace orvane::fake_dsm
