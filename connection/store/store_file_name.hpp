#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The user id reduced to its letters and digits in the Unicode sense (property Alphabetic or
// general category Nd, Nl, No), in their order. Everything else goes, which also keeps path
// separators and dots out of the file name. Ill-formed UTF-8 is dropped.
std::string store_file_stem(std::string_view user_id);

// The name of the user's store file inside the store folder: stem + ".enc".
std::string store_file_name(std::string_view user_id);

} // namespace orvane
