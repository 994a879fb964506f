#pragma once

#include "core/base/result.hpp"

#include <span>
#include <string_view>

namespace orvane {

// One granted shell operation: who may call it. Only pages of the program's own origin call
// shell operations, so every grant is for local pages.
struct ShellGrant {
    std::string_view operation;
    std::string_view window_pattern; // a glob matched against the calling window's label
};

// The permission set of the window "main", resolved into one grant per operation.
std::span<const ShellGrant> main_capability_grants();

// True when a grant for the operation's full name ("window:close") matches the window label.
bool main_capability_allows(std::string_view operation, std::string_view window_label);

// The URL opener's scope: mailto, tel, http and https addresses only.
Status check_open_url_scope(std::string_view url);

// "*" matches any run of bytes (including "/"), "?" any one byte; everything else itself.
bool glob_match(std::string_view pattern, std::string_view text);

} // namespace orvane
