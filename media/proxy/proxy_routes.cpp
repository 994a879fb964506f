#include "media/proxy/proxy_routes.hpp"

namespace orvane {

namespace http = boost::beast::http;

ProxyRoute route_of(std::string_view request_target) {
    auto path = request_target.substr(0, request_target.find('?'));
    if (path == "/stream")
        return ProxyRoute::stream;
    if (path == "/thumb")
        return ProxyRoute::thumb;
    return ProxyRoute::unknown;
}

ProxyAnswer decide(http::verb method, ProxyRoute route, TargetPresence target) {
    if (route == ProxyRoute::unknown)
        return {http::status::not_found, ""};
    if (method != http::verb::get)
        return {http::status::method_not_allowed, ""};
    if (target == TargetPresence::absent)
        return {http::status::service_unavailable, "Not connected"};
    // FIXME: relay the stream and the thumbnail from the NAS.
    return {http::status::not_implemented, "Not available in this version"};
}

} // namespace orvane
