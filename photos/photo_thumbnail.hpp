#pragma once

#include "connection/http/http_client.hpp"
#include "core/commands/command_result.hpp"

#include <chrono>
#include <cstddef>

namespace orvane {

inline constexpr std::chrono::milliseconds thumbnail_timeout = std::chrono::seconds(20);
// The whole picture travels inline as Base64 text: a body past this is refused.
inline constexpr std::size_t thumbnail_max_bytes = 32 * 1024 * 1024;

// A fetched thumbnail as the page uses it: "data:{type};base64,{body}" for a reply with a status
// in 200-299, whatever its type; otherwise the failure in words that never name the address.
CommandResult thumbnail_answer(const HttpOutcome& outcome);

} // namespace orvane
