#pragma once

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

} // namespace orvane
