/*
 * Turns the space flag and the lists of ids into the exact strings that request parameters carry,
 * without checking or reordering any value.
 */
#include "photos/photo_requests.hpp"

namespace orvane {

std::string format_photo_api(std::string_view word, bool shared) {
    return std::string(shared ? "SYNO.FotoTeam." : "SYNO.Foto.") + std::string(word);
}

std::string format_id_array(const std::vector<std::int64_t>& ids) {
    std::string text = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(ids[i]);
    }
    return text + "]";
}

} // namespace orvane
