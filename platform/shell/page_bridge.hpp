#pragma once

// The page half of the shell's bridge, and the reading of what it sends. Kept free of GTK so
// it can be tested on its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

// The name under which the page posts to the native side.
inline constexpr std::string_view bridge_channel = "orvane";

// One call as the page's bridge sent it.
struct PageMessage {
    std::uint64_t id = 0;
    std::string name;
    std::string args_json; // the page's own JSON text of the arguments
    bool args_are_bytes = false;
};

// The script injected at document start into the main frame of the program's own page: the
// `window.orvane.invoke` bridge, the drag regions and the link-click interception. The token
// is a secret of this run that every message must carry, so a frame that is not the main page
// cannot pass for it; it must consist of letters and digits only.
std::string page_script(std::string_view token);

// Reads one message of the bridge; absent when it is malformed or lacks the token.
std::optional<PageMessage> read_page_message(std::string_view text, std::string_view token);

// The body of the function that settles a pending call in the page; it takes the local
// variables `key` (the token), `id`, `outcome` ("resolved" or "rejected") and `payload` (JSON
// text, or the rejection text).
std::string_view settle_function_body();

// The shell operations the page may call by name; they carry a ':' to keep them apart from the
// program's own commands.
bool is_shell_operation(std::string_view name);

} // namespace orvane::platform
