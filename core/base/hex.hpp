#pragma once

// Hexadecimal digits, written and read in one place for the whole program.

#include <cstddef>
#include <span>
#include <string>

namespace orvane {

enum class HexCase { lower, upper };

// The digit of a value 0..15.
constexpr char hex_digit(unsigned value, HexCase letters) {
    constexpr char lower[] = "0123456789abcdef";
    constexpr char upper[] = "0123456789ABCDEF";
    return (letters == HexCase::upper ? upper : lower)[value & 0x0F];
}

// Appends the two digits of `byte`, high digit first.
inline void append_hex_byte(std::string& out, unsigned char byte, HexCase letters) {
    out.push_back(hex_digit(byte >> 4, letters));
    out.push_back(hex_digit(byte, letters));
}

// The bytes as digits, two per byte and nothing between them.
std::string hex_text(std::span<const unsigned char> bytes, HexCase letters = HexCase::lower);

// The value of one hexadecimal digit of either case, or -1 for any other character.
constexpr int hex_digit_value(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

} // namespace orvane
