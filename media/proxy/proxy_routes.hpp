#pragma once

// Boost 1.81's status and verb headers do not compile on their own; the message header does.
#include <boost/beast/http/message.hpp>
#include <string>
#include <string_view>

namespace orvane {

enum class ProxyRoute { stream, thumb, unknown };

enum class TargetPresence { absent, present };

// The route of a request target ("/stream?path=..."); the query plays no part.
ProxyRoute route_of(std::string_view request_target);

struct ProxyAnswer {
    boost::beast::http::status status;
    std::string body; // plain text; empty for answers that carry none
};

// What the proxy answers before any relaying: the decision alone, without sockets.
ProxyAnswer decide(boost::beast::http::verb method, ProxyRoute route, TargetPresence target);

} // namespace orvane
