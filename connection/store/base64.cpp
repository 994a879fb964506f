/*
 * Converts bytes to padded base64 and back by shifting bits through a 32-bit integer. The encoder
 * takes three bytes at a time, while the decoder goes character by character and looks each one up
 * in a table built at compile time from the encoder's own alphabet.
 */
#include "connection/store/base64.hpp"

#include <array>
#include <cstdint>

namespace orvane {
namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int not_in_alphabet = -1;

constexpr std::array<int, 256> make_reverse_table() {
    std::array<int, 256> table{};
    table.fill(not_in_alphabet);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return table;
}

constexpr std::array<int, 256> reverse_table = make_reverse_table();

int sextet(char c) {
    // Plain char may be signed; without the cast a byte of 0x80 or above could give a negative
    // index.
    return reverse_table[static_cast<unsigned char>(c)];
}

std::size_t padding_length(std::string_view text) {
    if (text.ends_with("=="))
        return 2;
    if (text.ends_with('='))
        return 1;
    return 0;
}

} // namespace

std::string encode_base64(std::string_view bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const auto byte = k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u;
            group = (group << 8) | byte;
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // A group of n bytes fills n + 1 characters, so one byte gives two characters and
            // "==".
            const bool carries_data = k <= count;
            text += carries_data ? alphabet[(group >> (18 - 6 * k)) & 0x3f] : '=';
        }
    }
    return text;
}

Result<std::string> decode_base64(std::string_view text) {
    if (text.size() % 4 != 0)
        return fail("length " + std::to_string(text.size()) + " is not a multiple of 4");
    const std::size_t padding = padding_length(text);
    // At most two "=" are cut off. A third stays in the body and is reported: "A===" fails at
    // offset 1.
    const std::string_view body = text.substr(0, text.size() - padding);

    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const int value = sextet(body[i]);
        if (value == not_in_alphabet) {
            const bool misplaced_padding = body[i] == '=';
            return fail((misplaced_padding ? "misplaced padding at offset "
                                           : "invalid character at offset ") +
                        std::to_string(i));
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bit_count += 6;
        // For "TWE=", two characters give 12 bits: 0x4D goes out and 4 bits stay. The third makes
        // 10: 0x61 goes out and 2 zero bits stay. Bits already written remain above bit_count and
        // are masked off.
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes += static_cast<char>((bits >> bit_count) & 0xff);
        }
    }
    // What is left over must be the unused low bits of the last character, all zero.
    if ((bits & ((1u << bit_count) - 1)) != 0)
        return fail("non-zero unused bits in the last character");
    return bytes;
}

} // namespace orvane
