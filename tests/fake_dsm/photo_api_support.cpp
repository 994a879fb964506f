/*
 * Turns a photo request into what its handler works on, and items into the JSON that handlers
 * answer. The API name picks the personal or shared space, the parameter readers give a value or
 * nothing, and the handler turns nothing into an error. Albums and items are looked up in the
 * library kept in the DsmState, with the session's account deciding what needs a passphrase.
 * Lookups answer a variant, so a caller tests for the int code before it takes the album or item.
 */
#include "tests/fake_dsm/photo_api_support.hpp"

#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"

#include <algorithm>
#include <charconv>

namespace orvane::fake_dsm {

// The closing dot is part of the test, and a name without this prefix counts as personal:
// SYNO.FotoTeam.Browse.Item gives shared, SYNO.Foto.Browse.Item personal.
PhotoSpaceKind photo_space_of(const ApiCall& call) {
    return call.api.starts_with("SYNO.FotoTeam.") ? PhotoSpaceKind::shared
                                                  : PhotoSpaceKind::personal;
}

PhotoLibrary& photo_library(DsmState& state) {
    return state.live_object<PhotoLibrary>("photos", PhotoLibrary::from_scenario);
}

// The call must carry a session, because its account is read here without a test.
PhotoSpace& own_photo_space(ApiCall& call) {
    return photo_library(call.state).space(photo_space_of(call), call.session->account);
}

std::optional<std::vector<std::int64_t>> id_array_param(const ApiCall& call,
                                                        const std::string& key) {
    auto text = call.text(key);
    if (!text)
        return std::nullopt;
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // array and so ends in the same return as a bare number.
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_array())
        return std::nullopt;
    std::vector<std::int64_t> ids;
    for (const auto& element : parsed) {
        // One wrong element voids the whole list: [12,"34"] gives nothing, not 12. An empty array
        // does give a value, an empty vector, and callers decide whether to accept it.
        if (!element.is_number_integer())
            return std::nullopt;
        ids.push_back(element.get<std::int64_t>());
    }
    return ids;
}

std::optional<std::int64_t> integer_param(const ApiCall& call, const std::string& key) {
    auto text = call.text(key);
    if (!text || text->empty())
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // A number too large for 64 bits sets the error. The end test refuses trailing text, so "27x"
    // is not read as 27.
    if (error != std::errc{} || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

std::vector<std::string> additional_param(const ApiCall& call) {
    auto parsed = nlohmann::json::parse(call.text("additional").value_or(""), nullptr, false);
    std::vector<std::string> wanted;
    // Elements that are not texts are passed over without voiding the rest, so ["exif",3] still
    // asks for exif.
    if (parsed.is_array())
        for (const auto& element : parsed)
            if (element.is_string())
                wanted.push_back(element.get<std::string>());
    return wanted;
}

std::optional<PhotoPage> page_param(const ApiCall& call) {
    auto offset = integer_param(call, "offset");
    auto limit = integer_param(call, "limit");
    // The signs are tested before the casts below, where a negative offset would turn into a huge
    // unsigned one. An offset of 0 is the first page.
    if (!offset || !limit || *offset < 0 || *limit <= 0)
        return std::nullopt;
    return PhotoPage{static_cast<std::size_t>(*offset), static_cast<std::size_t>(*limit)};
}

nlohmann::json thumbnail_record(const PhotoEntry& item) {
    return {{"cache_key", item.cache_key()}, {"m", item.thumbnail.m}, {"preview", "broken"},
            {"sm", item.thumbnail.sm},       {"unit_id", item.id},    {"xl", item.thumbnail.xl}};
}

namespace {

nlohmann::json video_meta(const PhotoEntry& item) {
    // The item keeps its length in seconds and the answer gives milliseconds: 12 becomes 12000.
    return {{"codec", "h264"},
            {"container_type", "mp4"},
            {"duration", item.duration_seconds * 1000},
            {"frame_bitrate", 16'000'000},
            {"fps", 30},
            {"resolution_x", item.width},
            {"resolution_y", item.height}};
}

nlohmann::json exif(const PhotoEntry& item) {
    nlohmann::json exif = nlohmann::json::object();
    if (!item.camera_make.empty())
        exif["camera_make"] = item.camera_make;
    if (!item.camera_model.empty())
        exif["camera_model"] = item.camera_model;
    if (!item.focal_length.empty())
        exif["focal_length"] = item.focal_length;
    if (item.iso > 0)
        exif["iso"] = item.iso;
    // The fixed aperture and exposure join only when a photo already has some camera data, so a
    // photo without any answers an empty object.
    if (!item.is_video && !exif.empty()) {
        exif["aperture"] = "f/1.8";
        exif["exposure_time"] = "1/120";
    }
    return exif;
}

nlohmann::json tags(const PhotoEntry& item) {
    nlohmann::json list = nlohmann::json::array();
    // A tag's id is its place in this item's list, counted from 1, so the same name can have
    // different ids on two items.
    for (std::size_t i = 0; i < item.tags.size(); ++i)
        list.push_back({{"id", static_cast<int>(i) + 1}, {"name", item.tags[i]}});
    return list;
}

} // namespace

nlohmann::json photo_entry(const PhotoEntry& item, const std::vector<std::string>& additional) {
    nlohmann::json entry{{"filename", item.filename},
                         {"filesize", item.filesize},
                         {"folder_id", item.folder_id},
                         {"id", item.id},
                         {"indexed_time", item.time * 1000},
                         {"owner_user_id", item.owner_user_id},
                         {"rating", item.rating},
                         {"time", item.time},
                         {"type", item.is_video ? "video" : "photo"}};
    nlohmann::json extra = nlohmann::json::object();
    // A name not handled here adds nothing, and neither does video_meta for a photo; the request
    // still succeeds.
    for (const auto& member : additional) {
        if (member == "thumbnail") {
            extra["thumbnail"] = thumbnail_record(item);
        } else if (member == "resolution") {
            extra["resolution"] = {{"height", item.height}, {"width", item.width}};
        } else if (member == "orientation") {
            extra["orientation"] = item.orientation;
            extra["orientation_original"] = item.orientation;
        } else if (member == "video_convert") {
            extra["video_convert"] = nlohmann::json::array();
        } else if (member == "video_meta" && item.is_video) {
            extra["video_meta"] = video_meta(item);
        } else if (member == "exif") {
            extra["exif"] = exif(item);
        } else if (member == "tag") {
            extra["tag"] = tags(item);
        } else if (member == "description") {
            extra["description"] = item.description;
        }
    }
    // The member follows from the request, not from what was found: asking only for an unknown
    // name still answers an empty additional object.
    if (!additional.empty())
        entry["additional"] = std::move(extra);
    return entry;
}

std::variant<VisibleAlbum, int> open_album(ApiCall& call, std::int64_t id) {
    auto found =
        photo_library(call.state).find_album(photo_space_of(call), call.session->account, id);
    if (!found.album)
        return dsm_error::invalid_parameter;
    if (found.owned)
        return found;
    auto passphrase = call.text("passphrase");
    if (!passphrase || passphrase->empty())
        return album_needs_passphrase;
    // An owner has already returned above, so the passphrase counts only for another account's
    // album, even when the owner sends a wrong one.
    if (*passphrase != found.album->passphrase)
        return album_passphrase_wrong;
    return found;
}

std::variant<PhotoEntry*, int> reachable_item(ApiCall& call, std::int64_t id) {
    if (PhotoEntry* own = own_photo_space(call).find_item(id))
        return own;
    auto passphrase = call.text("passphrase");
    auto albums =
        photo_library(call.state).visible_albums(photo_space_of(call), call.session->account);
    // This code stands if no album shared with the account holds the item, which keeps an unknown
    // id apart from a locked one.
    int refusal = dsm_error::invalid_parameter;
    for (const auto& visible : albums) {
        const auto& members = visible.album->items;
        // Only other accounts' albums can open an item here; the account's own items were found
        // above without a passphrase.
        if (visible.owned || std::find(members.begin(), members.end(), id) == members.end())
            continue;
        if (!passphrase || passphrase->empty()) {
            refusal = album_needs_passphrase;
        } else if (*passphrase != visible.album->passphrase) {
            // A mismatch is noted but does not end the search, since the item may be in several
            // shared albums. If it is in albums A and B and the passphrase is B's, A sets 804 and
            // B then returns the item.
            refusal = album_passphrase_wrong;
        } else if (PhotoEntry* shared = visible.space->find_item(id)) {
            return shared;
        }
    }
    return refusal;
}

} // namespace orvane::fake_dsm
