// The UI files of a build made without the web UI (the sanitizer build of the backend tests):
// the program still builds and runs, and its window finds no page.

#include "core/config/ui_assets.hpp"

namespace orvane {

const UiAssetTable& embedded_ui_assets() {
    static constexpr UiAssetTable none{{}, ""};
    return none;
}

} // namespace orvane
