/*
 * Binds the lookup, the script hash and the resolver to the table built into the program, so that
 * callers need not pass one.
 */
#include "core/config/ui_assets.hpp"

#include "core/config/ui_asset_resolution.hpp"

namespace orvane {

std::optional<std::string> lookup_ui_asset(std::string_view key) {
    return lookup_ui_asset(embedded_ui_assets(), key);
}

std::string ui_page_script_hash() {
    return std::string(embedded_ui_assets().page_script_hash);
}

Result<platform::AssetAnswer> resolve_ui_asset(std::string_view path) {
    return resolve_ui_asset(embedded_ui_assets(), path);
}

} // namespace orvane
