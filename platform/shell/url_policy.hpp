#pragma once

#include <string_view>

namespace orvane::platform {

// The program's page is served under its own URI scheme; WebKitGTK lets no program answer
// http requests itself.
inline constexpr std::string_view app_scheme = "orvane";
inline constexpr std::string_view app_host = "app";
inline constexpr std::string_view app_start_uri = "orvane://app/";

// True for an address of the program's own origin, the only one the web view may show.
bool is_app_origin(std::string_view uri);

// True for the addresses the system may open for the page: http, https, mailto and tel.
bool is_system_openable(std::string_view url);

} // namespace orvane::platform
