/*
 * Reads and writes dotted-decimal IPv4 addresses and picks the private ones out of free text.
 * Extraction cuts the text at separators, trims each piece, parses it strictly and keeps it if it
 * lies in a private range. Pieces that do not parse are skipped silently, so arbitrary listings
 * can be passed in.
 */
#include "platform/ipv4_address.hpp"

#include "core/base/utf8.hpp"

#include <charconv>

namespace orvane {
namespace {

// Four numbers of three digits and three dots.
constexpr std::size_t longest_dotted_decimal = 15;

bool is_address_character(char c) {
    return c == '.' || (c >= '0' && c <= '9');
}

bool is_piece_separator(char c) {
    return c == '(' || c == ')' || c == ',' || c == ':' || c == '[' || c == ']';
}

std::optional<std::uint8_t> parse_octet(std::string_view digits) {
    // "0" passes, while "01" and "0001" do not.
    if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')) {
        return std::nullopt;
    }
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is no digit, so "1a" is caught by the end
    // check.
    if (error != std::errc{} || end != digits.data() + digits.size() || value > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

void keep_if_private(std::string_view piece, std::vector<Ipv4Address>& found) {
    auto address = parse_ipv4(trim_ipv4_text(piece));
    if (address && is_private_ipv4(*address)) {
        found.push_back(*address);
    }
}

} // namespace

std::string to_text(Ipv4Address address) {
    const auto& o = address.octets;
    return std::to_string(o[0]) + '.' + std::to_string(o[1]) + '.' + std::to_string(o[2]) + '.' +
           std::to_string(o[3]);
}

std::optional<Ipv4Address> parse_ipv4(std::string_view text) {
    if (text.size() > longest_dotted_decimal) {
        return std::nullopt;
    }
    Ipv4Address address;
    for (std::size_t index = 0; index < 4; ++index) {
        std::size_t dot = text.find('.');
        bool last = index == 3;
        // The first three numbers need a dot after them and the fourth must have none, which
        // refuses both "1.2.3" and "1.2.3.4.5".
        if (last != (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        auto octet = parse_octet(text.substr(0, dot));
        if (!octet) {
            return std::nullopt;
        }
        address.octets[index] = *octet;
        text = last ? std::string_view{} : text.substr(dot + 1);
    }
    return address;
}

bool is_private_ipv4(Ipv4Address address) {
    const auto& o = address.octets;
    return o[0] == 10 || (o[0] == 172 && o[1] >= 16 && o[1] <= 31) || (o[0] == 192 && o[1] == 168);
}

std::string_view trim_ipv4_text(std::string_view text) {
    while (!text.empty() && !is_address_character(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && !is_address_character(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<Ipv4Address> extract_private_ipv4s(std::string_view text) {
    std::vector<Ipv4Address> found;
    std::size_t piece_start = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::string_view rest = text.substr(at);
        std::size_t cut = is_piece_separator(rest.front()) ? 1 : leading_white_space_length(rest);
        if (cut == 0) {
            // Moves by whole characters, so white space is never looked for inside a multi-byte
            // one.
            at += character_length(rest);
            continue;
        }
        keep_if_private(text.substr(piece_start, at - piece_start), found);
        at += cut;
        piece_start = at;
    }
    // The last piece has no separator after it, so the loop has not handled it.
    keep_if_private(text.substr(piece_start), found);
    return found;
}

} // namespace orvane
