#pragma once

// The NAS addresses the proxy fetches from. They carry the session id: never written anywhere.

#include "connection/dsm/proxy_target.hpp"
#include "connection/http/http_client.hpp"

#include <optional>
#include <string>

namespace orvane {

std::string stream_upstream_address(const ProxyTarget& target, const std::string& path);
std::string thumb_upstream_address(const ProxyTarget& target, const std::string& path,
                                   const std::string& size);

// One item's thumbnail in the photo library of the personal or the shared space.
struct PhotoThumbWanted {
    bool shared = false;
    std::string id; // decimal digits
    std::string cache_key;
    std::string size; // "sm", "m" or "xl"
    std::optional<std::string> passphrase{};
};
std::string photo_thumb_upstream_address(const ProxyTarget& target, const PhotoThumbWanted& wanted);

// Accepted when it verifies, or when it is the certificate the user trusted at login.
HttpClientOptions upstream_client_options(const ProxyTarget& target);

} // namespace orvane
