/*
 * Turns bytes into hexadecimal text: 0x0A, 0xFF in lower case gives "0aff".
 */
#include "core/base/hex.hpp"

namespace orvane {

std::string hex_text(std::span<const unsigned char> bytes, HexCase letters) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes)
        append_hex_byte(text, byte, letters);
    return text;
}

} // namespace orvane
