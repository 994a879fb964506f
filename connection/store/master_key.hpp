#pragma once

#include "core/base/result.hpp"

#include <filesystem>
#include <string>

namespace orvane {

inline constexpr const char* master_key_file_name = ".master.key";

// The installation's 32-byte master key from the store folder. Only a missing key file leads
// to a new key. A key file of another size is renamed aside (never overwritten) before a new
// key is made, so whatever it held can still be recovered. Any other read failure is an error
// and changes nothing. A new key is answered only once it is safely on disk.
Result<std::string> load_or_create_master_key(const std::filesystem::path& folder);

} // namespace orvane
