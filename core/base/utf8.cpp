/*
 * Steps through text one character at a time with a single decoding function, on which the
 * checking, replacing and trimming are built. Each loop moves on by the decoded length, which is
 * at least one byte even for bad input, so it always ends.
 */
#include "core/base/utf8.hpp"

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace orvane {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

struct Decoded {
    UChar32 code_point; // negative for an ill-formed subpart
    std::size_t length;
};

// The character at `at`; an ill-formed sequence counts as its maximal subpart.
Decoded decode_at(std::string_view text, std::size_t at) {
    // `at` must be less than the text's size, because U8_NEXT reads the first byte without a
    // bounds check. The callers rule out empty text or loop below the size.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t next = at;
    UChar32 code_point = 0;
    U8_NEXT(bytes, next, text.size(), code_point);
    return {code_point, next - at};
}

} // namespace

std::optional<std::size_t> first_invalid_utf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        auto decoded = decode_at(bytes, at);
        if (decoded.code_point < 0)
            return at;
        at += decoded.length;
    }
    return std::nullopt;
}

std::string replace_invalid_utf8(std::string bytes) {
    auto first_bad = first_invalid_utf8(bytes);
    if (!first_bad)
        return bytes;
    // This view looks into `bytes`, which must stay unchanged until the output is complete.
    std::string_view input = bytes;
    std::string output(input.substr(0, *first_bad));
    // Leaves room for one replacement. The string may still grow, since a single bad byte turns
    // into three.
    output.reserve(bytes.size() + replacement_character.size());
    for (std::size_t at = *first_bad; at < input.size();) {
        auto decoded = decode_at(input, at);
        if (decoded.code_point < 0)
            output += replacement_character;
        else
            output += input.substr(at, decoded.length);
        at += decoded.length;
    }
    return output;
}

std::size_t leading_white_space_length(std::string_view text) {
    if (text.empty())
        return 0;
    auto decoded = decode_at(text, 0);
    // The sign is tested first, because a negative value marks bad input and is no code point to
    // look up.
    return decoded.code_point >= 0 && u_isUWhiteSpace(decoded.code_point) ? decoded.length : 0;
}

std::size_t character_length(std::string_view text) {
    return text.empty() ? 0 : decode_at(text, 0).length;
}

std::string_view trim_white_space(std::string_view text) {
    // These starting values make `first` lie at or after `end` when nothing but white space is
    // found, which yields an empty view. For " a b " they finish as 1 and 4, giving "a b".
    // Ill-formed bytes count as content and are kept.
    std::size_t first = text.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();) {
        auto decoded = decode_at(text, at);
        bool space = decoded.code_point >= 0 && u_isUWhiteSpace(decoded.code_point);
        if (!space) {
            first = std::min(first, at);
            end = at + decoded.length;
        }
        at += decoded.length;
    }
    return first < end ? text.substr(first, end - first) : std::string_view{};
}

} // namespace orvane
