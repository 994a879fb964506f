#pragma once

// The program's one UTF-8 decoder (ICU's), for checking texts and for reading listings
// character by character.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The offset of the first byte that does not begin a well-formed UTF-8 sequence (overlong
// forms, surrogates and values above U+10FFFF are ill-formed), or nothing when all of it is
// valid.
std::optional<std::size_t> first_invalid_utf8(std::string_view bytes);

// The bytes as valid UTF-8: each maximal ill-formed subpart becomes one U+FFFD, the way web
// browsers decode. Valid input is moved back unchanged.
std::string replace_invalid_utf8(std::string bytes);

// The length in bytes of the white-space character that starts `text`, or 0 when it starts
// with anything else. Bytes that do not form valid UTF-8 are never white space.
std::size_t leading_white_space_length(std::string_view text);

// The byte length of the character that starts `text`: the length of a well-formed sequence,
// else that of its maximal ill-formed subpart (at least one byte).
std::size_t character_length(std::string_view text);

// Trims Unicode white space at both ends.
std::string_view trim_white_space(std::string_view text);

} // namespace orvane
