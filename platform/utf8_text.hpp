#pragma once

// Small UTF-8 helpers for reading the listings of system programs.

#include <cstddef>
#include <string_view>

namespace orvane {

// The length in bytes of the white-space character that starts `text`, or 0 when it starts
// with anything else. Bytes that do not form valid UTF-8 are never white space.
std::size_t leading_white_space_length(std::string_view text);

// The byte length of the character that starts `text`: 1 for ASCII and for any byte that does
// not begin a valid sequence, so that invalid input is stepped over one byte at a time.
std::size_t character_length(std::string_view text);

// Trims Unicode white space at both ends.
std::string_view trim_white_space(std::string_view text);

} // namespace orvane
