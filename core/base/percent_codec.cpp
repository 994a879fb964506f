/*
 * Encodes and decodes percent escapes, copying the stretches between them as whole runs. The
 * helpers take a position and answer where to go on, so each main loop carries a single index.
 * percent_decode builds on percent_decode_bytes and then checks that the result is UTF-8.
 */
#include "core/base/percent_codec.hpp"

#include "core/base/hex.hpp"
#include "core/base/utf8.hpp"

#include <algorithm>
#include <string_view>

namespace orvane {
namespace {

// Bytes from 0x80 up fall outside these ranges, so each byte of a multi-byte character is escaped
// on its own.
bool is_unreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

std::size_t unreserved_run(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && is_unreserved(static_cast<unsigned char>(text[end])))
        ++end;
    return end;
}

// Appends the bytes from `from` up to the next "%" and answers where that "%" is (or the end).
std::size_t copy_up_to_percent(std::string_view input, std::size_t from, std::string& output) {
    // find gives npos when no "%" is left; min turns that into the input's size, which ends the
    // caller's loop.
    const std::size_t percent = std::min(input.find('%', from), input.size());
    output.append(input.substr(from, percent - from));
    return percent;
}

// Decodes the sequence at the "%" at `at`; answers where ordinary data resumes.
std::size_t decode_escape(std::string_view input, std::size_t at, std::string& output) {
    const std::string_view rest = input.substr(at + 1);
    // Too short for an escape, so the tail is kept: "%4" stays "%4".
    if (rest.size() < 2) {
        output.append(input.substr(at));
        return input.size();
    }
    const int high = hex_digit_value(rest[0]);
    // Only the "%" is consumed, because the next character may itself start an escape: "%%41"
    // gives "%A".
    if (high < 0) {
        output.push_back('%');
        return at + 1;
    }
    const int low = hex_digit_value(rest[1]);
    // The first digit cannot be a "%", so it is copied along, and scanning resumes at the second:
    // "%4%41" gives "%4A".
    if (low < 0) {
        output.append(input.substr(at, 2));
        return at + 2;
    }
    output.push_back(static_cast<char>(high * 16 + low));
    return at + 3;
}

} // namespace

std::string percent_encode(std::string text) {
    // A view into `text`, which must stay unchanged while `input` is in use.
    const std::string_view input = text;
    std::size_t at = unreserved_run(input, 0);
    if (at == input.size())
        return text;
    std::string output;
    // Setting the low four bits reserves at least 15 characters, and 31 for an input of 20.
    // Escapes take three characters each, so the string may still grow.
    output.reserve(input.size() | 15);
    output.append(input.substr(0, at));
    while (at < input.size()) {
        // `at` stands on a byte that needs escaping, since the run before it ended there: "a b/"
        // becomes "a%20b%2F".
        const auto byte = static_cast<unsigned char>(input[at]);
        output.push_back('%');
        append_hex_byte(output, byte, HexCase::upper);
        const std::size_t run_end = unreserved_run(input, at + 1);
        output.append(input.substr(at + 1, run_end - at - 1));
        at = run_end;
    }
    return output;
}

std::string percent_decode_bytes(std::string bytes) {
    const std::string_view input = bytes;
    std::size_t at = input.find('%');
    if (at == std::string_view::npos)
        return bytes;
    std::string output;
    output.reserve(input.size());
    output.append(input.substr(0, at));
    // At the top of each round `at` is on a "%", as decode_escape requires.
    while (at < input.size()) {
        at = decode_escape(input, at, output);
        if (at < input.size())
            at = copy_up_to_percent(input, at, output);
    }
    return output;
}

PercentDecoded percent_decode(std::string text) {
    if (text.find('%') == std::string::npos)
        return text;
    std::string bytes = percent_decode_bytes(std::move(text));
    // Escapes can spell bytes that are not text: "%FF" decodes to a lone 0xFF and ends here.
    if (auto invalid = first_invalid_utf8(bytes))
        return InvalidUtf8{std::move(bytes), *invalid};
    return bytes;
}

} // namespace orvane
