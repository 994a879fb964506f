#pragma once

// The NAS addresses the proxy fetches from. They carry the session id: never written anywhere.

#include "connection/dsm/proxy_target.hpp"
#include "connection/http/http_client.hpp"

#include <string>

namespace orvane {

std::string stream_upstream_address(const ProxyTarget& target, const std::string& path);
std::string thumb_upstream_address(const ProxyTarget& target, const std::string& path,
                                   const std::string& size);

// Accepted when it verifies, or when it is the certificate the user trusted at login.
HttpClientOptions upstream_client_options(const ProxyTarget& target);

} // namespace orvane
