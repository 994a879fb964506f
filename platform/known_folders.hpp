#pragma once

#include <optional>
#include <string>

namespace orvane {

// Per-user folders as the XDG base directory rules define them. Neither falls back to the
// working folder: with no usable answer the caller must refuse rather than scatter files.

// $XDG_DATA_HOME if it is an absolute path, else $HOME/.local/share.
std::optional<std::string> user_data_dir();

// $XDG_CONFIG_HOME if it is an absolute path, else $HOME/.config.
std::optional<std::string> user_config_dir();

} // namespace orvane
