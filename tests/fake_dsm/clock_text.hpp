#pragma once

// Times as DSM writes them in its replies, at the fake's clock; the fake's time zone is UTC.

#include <cstdint>
#include <string>

namespace orvane::fake_dsm {

inline constexpr const char* info_time_format = "%Y-%m-%d %H:%M:%S"; // SYNO.DSM.Info's `time`
inline constexpr const char* log_time_format = "%Y/%m/%d %H:%M:%S";  // logs and connections

std::string clock_text(std::int64_t unix_time, const char* format);

} // namespace orvane::fake_dsm
