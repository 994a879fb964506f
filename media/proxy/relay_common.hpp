#pragma once

#include "connection/http/http_client.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The NAS's Content-Type when it is printable ASCII (tab allowed), else `fallback`.
std::string relayed_content_type(const HttpReply& head, std::string_view fallback);

// The value of a header of the NAS's reply, compared by name in any case.
std::optional<std::string> header_of(const HttpReply& head, std::string_view name);

} // namespace orvane
