/*
 * Judges an address by case-sensitive prefixes alone, without parsing it.
 */
#include "platform/shell/url_policy.hpp"

#include <array>

namespace orvane::platform {

bool is_app_origin(std::string_view uri) {
    return uri.starts_with(app_start_uri) ||
           uri == app_start_uri.substr(0, app_start_uri.size() - 1);
}

bool is_system_openable(std::string_view url) {
    constexpr std::array<std::string_view, 4> prefixes{"http://", "https://", "mailto:", "tel:"};
    for (const auto prefix : prefixes) {
        if (url.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

} // namespace orvane::platform
