#pragma once

// What the HTTP client's transfers share: the host of an address, and how a failed curl
// transfer is described (the cause texts never name the address). Only code of this folder
// includes it.

#include "connection/http/http_client.hpp"

#include <curl/curl.h>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The lower-cased host of an http or https address; nothing when the address is no such URL.
std::optional<std::string> http_host_of(const std::string& url);

HttpFailure http_refusal(std::string description);

HttpFailure curl_failure(CURLcode code, bool head_received, std::string_view curl_error);

} // namespace orvane
