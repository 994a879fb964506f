#pragma once

#include "core/base/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// File work for data only this user may read: folders 0700, files 0600, and every change made
// whole or not at all. Error texts name the file, not the full path.

// Creates the folder and any missing parents with mode 0700; parents that exist are kept as
// they are. The folder itself, whoever made it, must be a real folder (not a symbolic link) owned
// by this user; it is then narrowed to 0700. Anything else is an error, and the folder unused.
Status create_private_folder(const std::filesystem::path& folder);

// The whole content of a regular file; nullopt when there is no file of that name. Anything
// else that keeps the file from being read (rights, a folder in its place, I/O) is an error.
Result<std::optional<std::string>> read_private_file(const std::filesystem::path& folder,
                                                     const std::string& name);

// What to do when a file of the target name already exists.
enum class ExistingFile { replace, keep };

// Writes `bytes` to a temporary file in the same folder, flushes it to disk, then moves it
// into place and flushes the folder. When writing or moving fails, the earlier file is
// untouched and the temporary file is removed. When only the final flush of the folder fails,
// the new file is in place but its survival of a crash is unknown, so that is an error too.
// With ExistingFile::keep an existing target is an error and stays as it is.
Status write_private_file(const std::filesystem::path& folder, const std::string& name,
                          std::string_view bytes, ExistingFile existing);

// Renames folder/name to the first free name among name + suffix, name + suffix + "-2", ...,
// never replacing a file; answers the name it took.
Result<std::string> move_file_aside(const std::filesystem::path& folder, const std::string& name,
                                    std::string_view suffix);

} // namespace orvane
