#pragma once

#include <string_view>

namespace orvane::platform {

// The MIME type the web view is told for a UI file, from its key's extension. Unknown
// extensions are served as opaque bytes so the web view never guesses a script into being.
std::string_view content_type_for_key(std::string_view key);

} // namespace orvane::platform
