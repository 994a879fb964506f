/*
 * Walks bytes one UTF-8 sequence at a time, either to find the first ill-formed place or to
 * replace each such place. Both public functions rely on sequence_length, whose sign tells good
 * from bad and whose size is how far to advance.
 */
#include "core/utf8.hpp"

namespace orvane {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// The length of the well-formed sequence that starts at `at`, or the length of its maximal
// ill-formed subpart as a negative number (at least one byte is always consumed).
int sequence_length(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80)
        return 1;
    int length = 0;
    // The lead byte can narrow the range of the second byte only; later bytes may be anything from
    // 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong below U+0800
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong below U+10000
        if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        // A stray continuation byte, C0, C1 or anything above F4 cannot start a sequence.
        return -1;
    }
    for (int index = 1; index < length; ++index) {
        // Input cut short: E2 82 at the end gives -2, so both bytes become one replacement.
        if (at + index >= bytes.size())
            return -index;
        const auto next = static_cast<unsigned char>(bytes[at + index]);
        const unsigned char min = index == 1 ? low : 0x80;
        const unsigned char max = index == 1 ? high : 0xBF;
        // The offending byte is not consumed, as it may start a valid sequence: E2 41 gives -1 and
        // 41 is read next.
        if (next < min || next > max)
            return -index;
    }
    return length;
}

} // namespace

std::optional<std::size_t> first_invalid_utf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const int length = sequence_length(bytes, at);
        if (length < 0)
            return at;
        at += static_cast<std::size_t>(length);
    }
    return std::nullopt;
}

std::string replace_invalid_utf8(std::string bytes) {
    auto first_bad = first_invalid_utf8(bytes);
    if (!first_bad)
        return bytes;
    // A view into bytes, which must stay unchanged until the loop ends.
    std::string_view input = bytes;
    std::string output(input.substr(0, *first_bad));
    // Room for one replacement; with more, the string may grow again.
    output.reserve(bytes.size() + replacement_character.size());
    std::size_t at = *first_bad;
    while (at < input.size()) {
        const int length = sequence_length(input, at);
        if (length < 0) {
            output += replacement_character;
            at += static_cast<std::size_t>(-length);
        } else {
            output += input.substr(at, static_cast<std::size_t>(length));
            at += static_cast<std::size_t>(length);
        }
    }
    return output;
}

} // namespace orvane
