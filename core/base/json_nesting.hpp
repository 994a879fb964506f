#pragma once

// A cheap look at how deeply a JSON text nests, before it is parsed. The parser itself copes
// with any depth, but copying, printing and comparing a parsed value recurse once per level,
// so a text from outside nested a hundred thousand deep would overflow the stack later on.

#include <cstddef>
#include <string_view>

namespace orvane {

// Deep enough for every reply and argument this program reads, shallow enough for any stack.
inline constexpr std::size_t max_json_nesting = 256;

// True when arrays and objects in `text` open more than `limit` levels deep. Brackets inside
// strings do not count. The text need not be valid JSON: the scan stops at the first level
// past the limit and otherwise reads every byte once.
bool nests_deeper_than(std::string_view text, std::size_t limit = max_json_nesting);

} // namespace orvane
