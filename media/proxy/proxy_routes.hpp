#pragma once

// Boost 1.81's status and verb headers do not compile on their own; the message header does.
#include <boost/beast/http/message.hpp>
#include <map>
#include <string>
#include <string_view>

namespace orvane {

enum class ProxyRoute { stream, thumb, photo_thumb, unknown };

enum class TargetPresence { absent, present };

// Whether the caller passed the proxy's access checks (token, Host and Origin).
enum class Caller { own_page, foreign };

// The route of a request target ("/stream?path=..."); the query plays no part.
ProxyRoute route_of(std::string_view request_target);

// The query of a request target as form data: escapes decoded, "+" read as a space; a key
// given twice keeps its first value.
std::map<std::string, std::string> query_of(std::string_view request_target);

struct ProxyAnswer {
    boost::beast::http::status status;
    std::string body; // plain text; empty for answers that carry none
};

// What the proxy answers before any relaying; status 200 means "relay".
ProxyAnswer decide(boost::beast::http::verb method, ProxyRoute route, Caller caller,
                   TargetPresence target);

} // namespace orvane
