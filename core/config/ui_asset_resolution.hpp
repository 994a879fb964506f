#pragma once

#include "core/base/result.hpp"
#include "core/config/ui_asset_table.hpp"
#include "platform/shell/shell.hpp"

#include <string_view>

namespace orvane {

// The answer to the web view's request for a file of the program's own origin: the file itself,
// or the page "index.html" for any route of the UI or missing file, with the key it was found
// under so the shell can give it its content type. Fails with "asset not found: {path}" only
// when the table lacks the page too.
Result<platform::AssetAnswer> resolve_ui_asset(const UiAssetTable& table, std::string_view path);

} // namespace orvane
