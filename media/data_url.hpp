#pragma once

#include "connection/http/http_client.hpp"

#include <string>
#include <string_view>

namespace orvane {

// "data:{type};base64,{body}"; the type is the reply's Content-Type when it is printable ASCII
// (tab allowed) and `fallback` when it is absent or holds any other byte.
std::string data_url(const HttpReply& reply, std::string_view fallback);

// "404 Not Found": the status and its registered reason phrase.
std::string status_words(long status);

} // namespace orvane
