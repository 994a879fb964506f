/*
 * Decodes one UTF-8 character at a time from the front of a view and builds the white-space test,
 * the step length and the trimming on that. Decoding failure is an ordinary result: such a byte
 * counts as a one-byte character that is not white space. The returned views point into the
 * caller's text, which must outlive them.
 */
#include "platform/utf8_text.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace orvane {
namespace {

struct DecodedCharacter {
    char32_t code_point;
    std::size_t length;
};

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Rejects overlong forms, surrogates and values past U+10FFFF, like any strict decoder.
std::optional<DecodedCharacter> decode_character(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // Plain char may be signed, so the byte is made unsigned before it is compared and masked.
    auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return DecodedCharacter{lead, 1};
    }
    std::size_t length = 0;
    char32_t code_point = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        // The smallest value that needs this length is kept to expose overlong forms afterwards.
        length = 2, code_point = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code_point = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code_point = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (!is_continuation(byte)) {
            return std::nullopt;
        }
        // Each continuation byte adds six bits: C2 A0 starts as 0x02 and becomes 0x80 | 0x20, the
        // no-break space 0xA0.
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    // C0 A0 would decode to 0x20 in two bytes, below 0x80, and is refused rather than taken for a
    // space.
    if (code_point < smallest || code_point > 0x10FFFF || surrogate) {
        return std::nullopt;
    }
    return DecodedCharacter{code_point, length};
}

// The Unicode White_Space property.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace

std::size_t leading_white_space_length(std::string_view text) {
    auto decoded = decode_character(text);
    if (decoded && is_white_space(decoded->code_point)) {
        return decoded->length;
    }
    return 0;
}

std::size_t character_length(std::string_view text) {
    auto decoded = decode_character(text);
    return decoded ? decoded->length : 1;
}

std::string_view trim_white_space(std::string_view text) {
    // These starting values leave first at or past end when nothing but white space is found,
    // which gives the empty view.
    std::size_t first = text.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::string_view rest = text.substr(at);
        std::size_t space = leading_white_space_length(rest);
        std::size_t length = space != 0 ? space : character_length(rest);
        if (space == 0) {
            first = std::min(first, at);
            // For a blank, a, blank, b, blank, first stays 1 and end moves to 4, so the inner
            // blank is kept.
            end = at + length;
        }
        at += length;
    }
    return first < end ? text.substr(first, end - first) : std::string_view{};
}

} // namespace orvane
