/*
 * Decides whether the user's text is a QuickConnect ID and strips it down to the bare ID.
 * Recognition works on a trimmed, lower-cased copy and accepts either a mention of the relay
 * domain or a single host label. Normalizing works on the text as typed, so the ID keeps its case.
 * The overloads without a domain take it from the settings.
 */
#include "connection/quickconnect/quickconnect_id.hpp"

#include "core/base/settings.hpp"
#include "core/base/utf8.hpp"

namespace orvane {

namespace {

constexpr std::string_view kelvin_sign = "\xE2\x84\xAA"; // U+212A, lower-cases to "k"
constexpr std::size_t max_label_length = 63;

// Of all non-ASCII characters only the Kelvin sign lower-cases to an ASCII letter; every other
// one stays non-ASCII and so can neither match a label nor spell the domain.
std::string lower_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i).starts_with(kelvin_sign)) {
            out.push_back('k');
            // The sign is three bytes long; this skips two and the loop's increment the third.
            i += kelvin_sign.size() - 1;
            continue;
        }
        char c = text[i];
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

bool is_label_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Dots are no label characters, so "nas.local" is refused while "my-nas" passes.
bool is_single_label(std::string_view text) {
    if (text.empty() || text.size() > max_label_length || text.front() == '-')
        return false;
    for (char c : text) {
        if (!is_label_character(c))
            return false;
    }
    return true;
}

void remove_prefix_once(std::string_view& text, std::string_view prefix) {
    if (text.starts_with(prefix))
        text.remove_prefix(prefix.size());
}

} // namespace

bool is_quickconnect_id(std::string_view text, std::string_view relay_domain) {
    auto lowered = lower_case(trim_white_space(text));
    // The domain must be given in lower case to match. An empty one is ruled out first, since find
    // would report it in any text.
    if (!relay_domain.empty() && lowered.find(relay_domain) != std::string::npos)
        return true;
    return is_single_label(lowered);
}

bool is_quickconnect_id(std::string_view text) {
    return is_quickconnect_id(text, setting(Setting::quickconnect_domain));
}

std::string normalize_quickconnect_id(std::string_view text, std::string_view relay_domain) {
    std::string_view rest = trim_white_space(text);
    remove_prefix_once(rest, "https://");
    remove_prefix_once(rest, "http://");
    if (!relay_domain.empty())
        remove_prefix_once(rest, std::string(relay_domain) + "/");
    while (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    return std::string(rest);
}

std::string normalize_quickconnect_id(std::string_view text) {
    return normalize_quickconnect_id(text, setting(Setting::quickconnect_domain));
}

} // namespace orvane
