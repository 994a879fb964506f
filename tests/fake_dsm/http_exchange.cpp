/*
 * Looks up parameters, headers and cookies in a parsed request and builds HTML replies. A value
 * missing from its map comes back as none, which differs from one sent empty.
 */
#include "tests/fake_dsm/http_exchange.hpp"

#include <string_view>

namespace orvane::fake_dsm {

std::optional<std::string> IncomingRequest::param(const std::string& key) const {
    if (auto it = query.find(key); it != query.end())
        return it->second;
    if (auto it = form.find(key); it != form.end())
        return it->second;
    return std::nullopt;
}

// The keys are in lower case and the match is exact, so asking for "Cookie" finds nothing.
std::optional<std::string> IncomingRequest::header(const std::string& lower_case_name) const {
    if (auto it = headers.find(lower_case_name); it != headers.end())
        return it->second;
    return std::nullopt;
}

// Takes the pairs one by one: "a=1; b=x=y" gives "x=y" for b, since only the first "=" splits. The
// first pair of that name wins, and a pair without "=" is passed over.
std::optional<std::string> IncomingRequest::cookie(const std::string& name) const {
    auto cookies = header("cookie");
    if (!cookies)
        return std::nullopt;
    std::string_view rest = *cookies;
    while (!rest.empty()) {
        auto semicolon = rest.find(';');
        auto pair = rest.substr(0, semicolon);
        rest =
            semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
        while (!pair.empty() && pair.front() == ' ')
            pair.remove_prefix(1);
        auto eq = pair.find('=');
        if (eq != std::string_view::npos && pair.substr(0, eq) == name)
            return std::string(pair.substr(eq + 1));
    }
    return std::nullopt;
}

HttpReply html_reply(unsigned status, std::string body) {
    HttpReply reply;
    reply.status = status;
    reply.content_type = "text/html; charset=utf-8";
    reply.body = std::move(body);
    return reply;
}

} // namespace orvane::fake_dsm
