#pragma once

// Several NAS paths in one DSM parameter: the compact JSON text of the list of paths, which
// FileStation's multi-path methods take as `path`.

#include <string>
#include <vector>

namespace orvane {

// Each path as a JSON string: quotes and backslashes escaped, control characters as JSON
// writes them, every other character ("/" and non-ASCII letters included) as it is.
std::vector<std::string> quote_path_list(const std::vector<std::string>& paths);

// "[\"/a\",\"/b c\"]": the quoted paths joined by "," in order; "[]" for none.
std::string format_path_array(const std::vector<std::string>& paths);

} // namespace orvane
