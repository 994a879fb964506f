#pragma once

#include "core/base/result.hpp"

#include <string>
#include <string_view>

namespace orvane {

// Standard base64 (RFC 4648 alphabet, "=" padding) over raw bytes held in a std::string.
std::string encode_base64(std::string_view bytes);

// Accepts only the canonical form: no blanks or line breaks, correct padding, and zero bits in
// the unused part of the last character. The error text describes the first fault found.
Result<std::string> decode_base64(std::string_view text);

} // namespace orvane
