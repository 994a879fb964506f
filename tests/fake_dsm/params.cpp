/*
 * Converts between form-urlencoded text and parameter values, and unwraps values that are JSON
 * strings. A form is split into pairs first and decoded afterwards, and JSON quoting is left to
 * separate calls because only some values carry it.
 */
#include "tests/fake_dsm/params.hpp"

#include "core/base/hex.hpp"

#include <nlohmann/json.hpp>

namespace orvane::fake_dsm {

std::string form_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_digit_value(text[i + 1]) >= 0 &&
                   hex_digit_value(text[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, which is "+"; since it is appended directly, it isn't
            // turned into a space.
            out +=
                static_cast<char>(hex_digit_value(text[i + 1]) * 16 + hex_digit_value(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string form_encode(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes above 127 give an index from 0 to 15 after the shift; the byte 0xC3
    // becomes "%C3".
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '*' || c == '-' || c == '.' || c == '_';
        if (plain) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

ParamMap parse_form(std::string_view text) {
    ParamMap params;
    while (!text.empty()) {
        // Splitting before decoding keeps an escaped separator inside its value: "a=x%26y" gives
        // "x&y" for `a`.
        auto amp = text.find('&');
        auto pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
        if (pair.empty())
            continue;
        auto eq = pair.find('=');
        auto key = form_decode(pair.substr(0, eq));
        // A key without "=" gets an empty value.
        auto value =
            eq == std::string_view::npos ? std::string{} : form_decode(pair.substr(eq + 1));
        params.emplace(std::move(key), std::move(value));
    }
    return params;
}

std::string unquote_json_text(const std::string& value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return value;
    // With exceptions turned off, bad JSON yields a discarded value, which is no string, so the
    // original text is returned.
    auto parsed = nlohmann::json::parse(value, nullptr, false);
    if (parsed.is_string())
        return parsed.get<std::string>();
    return value;
}

// Unlike `unquote_json_text`, this has no fallback: a plain 27 parses as a number and gives none.
std::optional<std::string> json_string_value(const std::string& value) {
    auto parsed = nlohmann::json::parse(value, nullptr, false);
    if (!parsed.is_string())
        return std::nullopt;
    return parsed.get<std::string>();
}

} // namespace orvane::fake_dsm
