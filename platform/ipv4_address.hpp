#pragma once

// IPv4 addresses as the local-network scan reads them out of system listings.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct Ipv4Address {
    std::array<std::uint8_t, 4> octets{};

    // Octet-wise comparison, first octet first, is numeric order.
    auto operator<=>(const Ipv4Address&) const = default;
};

// Dotted decimal without leading zeros.
std::string to_text(Ipv4Address address);

// Strict dotted decimal: four numbers 0..255 of one to three digits, no leading zero except a
// lone 0, single dots, at most 15 characters.
std::optional<Ipv4Address> parse_ipv4(std::string_view text);

// 10.0.0.0/8, 172.16.0.0/12 and 192.168.0.0/16 only.
bool is_private_ipv4(Ipv4Address address);

// Drops every leading and trailing character that is neither "." nor an ASCII digit.
std::string_view trim_ipv4_text(std::string_view text);

// The private addresses written in a text, in order of appearance, repeats kept. Pieces are cut
// at Unicode white space and at ( ) , : [ ].
std::vector<Ipv4Address> extract_private_ipv4s(std::string_view text);

} // namespace orvane
