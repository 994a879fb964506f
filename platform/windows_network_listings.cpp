/*
 * Finds private addresses in console listings by passing text to the shared extractor. The
 * ipconfig reader consumes its view line by line and passes on only lines that mention ipv4; the
 * arp reader passes on everything at once.
 */
#include "platform/windows_network_listings.hpp"

#include "core/base/utf8.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace orvane {
namespace {

bool mentions_ipv4(std::string_view line) {
    std::string lower(line);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        // Bytes from 0x80 up stay as they are, so the locale cannot alter parts of UTF-8
        // characters.
        return static_cast<char>(c < 0x80 ? std::tolower(c) : c);
    });
    return lower.find("ipv4") != std::string::npos;
}

// Lines end at a line feed; a carriage return before it belongs to the line break.
std::string_view next_line(std::string_view& text) {
    std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    // Emptying the view after the last line is what ends the caller's loop.
    text = feed == std::string_view::npos ? std::string_view{} : text.substr(feed + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

std::vector<Ipv4Address> ipconfig_private_ipv4s(std::string_view output) {
    std::vector<Ipv4Address> found;
    while (!output.empty()) {
        std::string_view line = trim_white_space(next_line(output));
        if (mentions_ipv4(line)) {
            auto addresses = extract_private_ipv4s(line);
            found.insert(found.end(), addresses.begin(), addresses.end());
        }
    }
    return found;
}

std::vector<Ipv4Address> arp_listing_private_ipv4s(std::string_view output) {
    return extract_private_ipv4s(output);
}

} // namespace orvane
