#pragma once

#include "platform/shell/shell.hpp"

#include <string>
#include <string_view>

namespace orvane {

// The program's identity, written into the shell context and the executable's version record.
struct AppIdentity {
    std::string_view product_name;
    std::string_view version;
    int version_major = 0;
    int version_minor = 0;
    int version_patch = 0;
    std::string_view identifier;
    std::string_view package_name;
    std::string_view short_name;
    std::string_view authors;
    std::string_view description;
};

inline constexpr AppIdentity app_identity{
    .product_name = "Orvane",
    .version = "2.1.0",
    .version_major = 2,
    .version_minor = 1,
    .version_patch = 0,
    .identifier = "com.orvane.desktop",
    .package_name = "Orvane",
    .short_name = "orvane",
    .authors = "Orvane Team",
    .description = "Orvane - Multi-NAS Manager",
};

// Everything the shell needs to open the program's window; built once before it starts.
struct ShellContext {
    platform::WindowSpec window;
    std::string content_security_policy;
    AppIdentity identity = app_identity;
};

// The policy sent with every page of the program's own origin.
std::string content_security_policy();

ShellContext build_context();

} // namespace orvane
