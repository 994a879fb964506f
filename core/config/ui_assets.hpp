#pragma once

#include "core/base/result.hpp"
#include "core/config/ui_asset_table.hpp"
#include "platform/shell/shell.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The UI files compiled into the program (generated at build time from the built UI).
const UiAssetTable& embedded_ui_assets();

std::optional<std::string> lookup_ui_asset(std::string_view key);

// The script-src source of the page's one script bundle.
std::string ui_page_script_hash();

Result<platform::AssetAnswer> resolve_ui_asset(std::string_view path);

} // namespace orvane
