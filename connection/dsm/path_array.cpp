#include "connection/dsm/path_array.hpp"

#include <nlohmann/json.hpp>

namespace orvane {

std::vector<std::string> quote_path_list(const std::vector<std::string>& paths) {
    std::vector<std::string> quoted;
    quoted.reserve(paths.size());
    // A path that is no valid UTF-8 cannot come from the page (its arguments are parsed JSON);
    // should one come from elsewhere, its bad bytes become U+FFFD rather than a failure.
    for (const auto& path : paths)
        quoted.push_back(
            nlohmann::json(path).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return quoted;
}

std::string format_path_array(const std::vector<std::string>& paths) {
    std::string text = "[";
    bool first = true;
    for (const auto& quoted : quote_path_list(paths)) {
        if (!first)
            text += ',';
        text += quoted;
        first = false;
    }
    return text + "]";
}

} // namespace orvane
