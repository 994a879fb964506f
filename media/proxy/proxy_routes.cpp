/*
 * Reads a request target's route and query and decides, without any I/O, whether the request may
 * be relayed. The proxy calls decide() with the route and the outcome of its other checks; the
 * relays read their parameters through query_of().
 */
#include "media/proxy/proxy_routes.hpp"

#include "core/base/percent_codec.hpp"

#include <algorithm>

namespace orvane {

namespace http = boost::beast::http;

namespace {

std::string form_decode(std::string_view text) {
    std::string spaced(text);
    // Plus signs are replaced before the escapes are decoded, so an escaped plus survives:
    // "a+b%2Bc" becomes "a b+c".
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    return percent_decode_bytes(std::move(spaced));
}

} // namespace

ProxyRoute route_of(std::string_view request_target) {
    auto path = request_target.substr(0, request_target.find('?'));
    if (path == "/stream")
        return ProxyRoute::stream;
    if (path == "/thumb")
        return ProxyRoute::thumb;
    if (path == "/photo-thumb")
        return ProxyRoute::photo_thumb;
    return ProxyRoute::unknown;
}

std::map<std::string, std::string> query_of(std::string_view request_target) {
    std::map<std::string, std::string> values;
    auto question = request_target.find('?');
    if (question == std::string_view::npos)
        return values;
    auto query = request_target.substr(question + 1);
    // Pairs are split before decoding, so an escaped "&" or "=" stays part of its value. From
    // "path=a&&path=b&x" come path "a" and x with an empty value.
    while (!query.empty()) {
        auto amp = query.find('&');
        auto pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty())
            continue;
        auto equals = pair.find('=');
        auto key = form_decode(pair.substr(0, equals));
        auto value =
            equals == std::string_view::npos ? std::string() : form_decode(pair.substr(equals + 1));
        values.emplace(std::move(key), std::move(value));
    }
    return values;
}

// The order decides which refusal wins: a foreign caller gets 403 whether or not a target is
// present, so the answer does not tell it if the NAS is connected.
ProxyAnswer decide(http::verb method, ProxyRoute route, Caller caller, TargetPresence target) {
    if (route == ProxyRoute::unknown)
        return {http::status::not_found, ""};
    if (method != http::verb::get && method != http::verb::head)
        return {http::status::method_not_allowed, ""};
    if (caller == Caller::foreign)
        return {http::status::forbidden, "Forbidden"};
    if (target == TargetPresence::absent)
        return {http::status::service_unavailable, "Not connected"};
    return {http::status::ok, ""};
}

} // namespace orvane
