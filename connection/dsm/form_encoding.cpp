/*
 * Percent-encodes text byte by byte for query strings and form bodies. One appending routine
 * serves all the encoders, which differ only in how a space is written.
 */
#include "connection/dsm/form_encoding.hpp"

#include "core/base/hex.hpp"

namespace orvane {
namespace {

// Bytes from 0x80 up match no range, so multi-byte UTF-8 is escaped per byte: "é" becomes
// "%C3%A9".
bool stays_as_is(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.' || byte == '_';
}

enum class Space { percent, plus };

void append_encoded(std::string& out, std::string_view text, Space space = Space::percent) {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (stays_as_is(byte)) {
            out.push_back(c);
            continue;
        }
        // A literal plus sign is escaped as "%2B", so a "+" in the output can only mean a space.
        if (byte == ' ' && space == Space::plus) {
            out.push_back('+');
            continue;
        }
        out.push_back('%');
        append_hex_byte(out, byte, HexCase::upper);
    }
}

} // namespace

std::string form_encode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_encoded(out, text);
    return out;
}

std::string url_form_encode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_encoded(out, text, Space::plus);
    return out;
}

std::string form_encode(const DsmParams& params) {
    std::string out;
    for (const auto& [key, value] : params) {
        // Empty only before the first pair, since each pair writes at least "=". The pairs a="1 2"
        // and b="x&y" give "a=1%202&b=x%26y".
        if (!out.empty())
            out.push_back('&');
        append_encoded(out, key);
        out.push_back('=');
        append_encoded(out, value);
    }
    return out;
}

} // namespace orvane
