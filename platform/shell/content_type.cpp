/*
 * Finds a UI file's MIME type by cutting the extension from its key, lowercasing it and scanning a
 * small table for an exact match.
 */
#include "platform/shell/content_type.hpp"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace orvane::platform {

namespace {

// Extensions here must be lower case, because the lookup compares them with a lowered one.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> types{{
    {"html", "text/html"},        {"htm", "text/html"},
    {"js", "text/javascript"},    {"mjs", "text/javascript"},
    {"css", "text/css"},          {"json", "application/json"},
    {"map", "application/json"},  {"webmanifest", "application/manifest+json"},
    {"svg", "image/svg+xml"},     {"png", "image/png"},
    {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},         {"webp", "image/webp"},
    {"avif", "image/avif"},       {"ico", "image/x-icon"},
    {"woff", "font/woff"},        {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},          {"otf", "font/otf"},
    {"wasm", "application/wasm"}, {"txt", "text/plain"},
}};

// Only the last path segment is searched for a dot: "js/App.JS" gives "js", while "v1.2/readme"
// gives an empty text, which matches no row.
std::string lower_extension(std::string_view key) {
    const auto slash = key.find_last_of('/');
    const auto name = slash == std::string_view::npos ? key : key.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string extension(name.substr(dot + 1));
    for (auto& c : extension) {
        // std::tolower is defined only for unsigned char values and EOF, and a plain char may be
        // negative.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

} // namespace

std::string_view content_type_for_key(std::string_view key) {
    const auto extension = lower_extension(key);
    for (const auto& [known, type] : types) {
        if (known == extension) {
            return type;
        }
    }
    return "application/octet-stream";
}

} // namespace orvane::platform
