/*
 * Turns a request path into a table key by trying candidates in order until a lookup succeeds: the
 * path itself, with ".html", with "/index.html", and last the page.
 */
#include "core/config/ui_asset_resolution.hpp"

#include "core/base/percent_codec.hpp"
#include "core/base/utf8.hpp"

#include <array>
#include <string>

namespace orvane {
namespace {

constexpr std::string_view page = "index.html";

// The request path as a relative file path inside the UI folder.
std::string relative_path(std::string_view path) {
    // Runs before decoding, so one plain slash goes while an encoded "%2F" at the end stays part
    // of the name.
    if (path.ends_with('/'))
        path.remove_suffix(1);
    std::string decoded = replace_invalid_utf8(percent_decode_bytes(std::string(path)));
    if (decoded.empty())
        return std::string(page);
    if (decoded.front() == '/')
        decoded.erase(0, 1);
    return decoded;
}

} // namespace

Result<platform::AssetAnswer> resolve_ui_asset(const UiAssetTable& table, std::string_view path) {
    const std::string relative = relative_path(path);
    // "/docs" gives the keys "/docs", "/docs.html", "/docs/index.html" and "/index.html"; the page
    // must stay last or it would hide the candidates after it.
    const std::array candidates{relative, relative + ".html", relative + "/index.html",
                                std::string(page)};
    for (const auto& candidate : candidates) {
        std::string key = "/" + candidate;
        if (auto bytes = lookup_ui_asset(table, key))
            return platform::AssetAnswer{std::move(*bytes), std::move(key)};
    }
    return fail("asset not found: " + std::string(path));
}

} // namespace orvane
