/*
 * Takes a typed address apart from the left: white space, scheme, trailing slashes, then host and
 * port around the first colon. A port that can't be read falls back to the scheme's default, so
 * any input yields an endpoint, even one with an empty host.
 */
#include "connection/login/nas_address.hpp"

#include "core/base/utf8.hpp"

#include <optional>

namespace orvane {

namespace {

constexpr std::uint16_t default_https_port = 5001;
constexpr std::uint16_t default_http_port = 5000;

// Lower-casing can only turn ASCII letters into the letters of "http" and "https", so an ASCII
// comparison is the whole scheme test.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// An optional single "+", then one or more decimal digits, at most 65535.
std::optional<std::uint16_t> read_port(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Tested after each digit, so the value is at most 65535 before the next multiplication
        // and at most 655359 after it, which fits 32 bits however long the text is.
        if (value > 65535)
            return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace

NasEndpoint parse_nas_address(std::string_view address) {
    std::string_view rest = trim_white_space(address);
    NasEndpoint endpoint;
    if (starts_with_ignoring_case(rest, "https://")) {
        rest.remove_prefix(8);
    } else if (starts_with_ignoring_case(rest, "http://")) {
        endpoint.use_https = false;
        rest.remove_prefix(7);
    }
    // Done before the port is read: "nas:8443/" gives port 8443, whereas a slash left behind would
    // make the port unreadable and select the default.
    while (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);

    auto default_port = endpoint.use_https ? default_https_port : default_http_port;
    auto colon = rest.find(':');
    endpoint.host = std::string(rest.substr(0, colon));
    if (colon == std::string_view::npos) {
        endpoint.port = default_port;
        return endpoint;
    }
    auto after = rest.substr(colon + 1);
    // The port ends at a second colon, so "nas:8443:1" gives 8443.
    auto port_piece = after.substr(0, after.find(':'));
    endpoint.port = read_port(port_piece).value_or(default_port);
    return endpoint;
}

bool names_scheme_explicitly(std::string_view trimmed_address) {
    return trimmed_address.starts_with("https://") || trimmed_address.starts_with("http://");
}

} // namespace orvane
