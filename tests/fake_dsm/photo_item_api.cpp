// SYNO.Foto.Browse.Item and SYNO.Foto.Search.Filter (and their SYNO.FotoTeam twins): the
// timeline of a space or of one album, its count, a search, the details of items, their rating
// and their deletion. Listings want a `limit` above 0, as the NAS does; ids travel as JSON
// arrays.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/photo_api_support.hpp"

#include <algorithm>
#include <cctype>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

using Listing = std::vector<const PhotoEntry*>;

// Only the entries of the page are turned into JSON. An offset at or past the end is a success
// with an empty list, so a client can page until nothing comes.
json entries_of(const Listing& items, PhotoPage page, const std::vector<std::string>& additional) {
    json list = json::array();
    for (const PhotoEntry* item : page_of(items, page))
        list.push_back(photo_entry(*item, additional));
    return dsm_success({{"list", std::move(list)}});
}

// The pointers lead into the space's own items, so a listing must be used before that space
// changes.
Listing all_of(const PhotoSpace& space) {
    Listing items;
    items.reserve(space.items.size());
    for (const auto& item : space.items)
        items.push_back(&item);
    return items;
}

void newest_first(Listing& items) {
    // Equal times fall back to the higher id, which keeps pages steady between requests: ids 4 and
    // 9 taken at the same second come out as 9, 4.
    std::stable_sort(items.begin(), items.end(), [](const auto* a, const auto* b) {
        return a->time != b->time ? a->time > b->time : a->id > b->id;
    });
}

json list(ApiCall& call) {
    auto page = page_param(call);
    if (!page)
        return dsm_failure(dsm_error::invalid_parameter);
    Listing items;
    // Presence alone chooses the album branch, so a malformed album_id is refused instead of
    // listing the whole space.
    if (call.text("album_id")) {
        auto album_id = integer_param(call, "album_id");
        if (!album_id)
            return dsm_failure(dsm_error::invalid_parameter);
        auto opened = open_album(call, *album_id);
        if (auto* code = std::get_if<int>(&opened))
            return dsm_failure(*code);
        const auto& album = std::get<VisibleAlbum>(opened);
        // An id the album's space no longer finds is passed over, so the listing can be shorter
        // than the album's own list.
        for (auto id : album.album->items)
            if (const PhotoEntry* item = album.space->find_item(id))
                items.push_back(item);
        newest_first(items);
    } else {
        items = all_of(own_photo_space(call));
    }
    // Reverses whatever was gathered: an album comes out oldest first, a space in the reverse of
    // its stored order. It has to happen before paging, as the offset counts in the final order.
    if (call.text("sort_direction") == "asc")
        std::reverse(items.begin(), items.end());
    return entries_of(items, *page, additional_param(call));
}

json count(ApiCall& call) {
    return dsm_success({{"count", own_photo_space(call).items.size()}});
}

// Answers in the order of the ids, repeats included, and fails as a whole on the first id that is
// refused. Unlike own_items it accepts an empty array and answers an empty list.
json details(ApiCall& call) {
    auto ids = id_array_param(call, "id");
    if (!ids)
        return dsm_failure(dsm_error::invalid_parameter);
    auto additional = additional_param(call);
    json list = json::array();
    for (auto id : *ids) {
        auto reached = reachable_item(call, id);
        if (auto* code = std::get_if<int>(&reached))
            return dsm_failure(*code);
        list.push_back(photo_entry(*std::get<PhotoEntry*>(reached), additional));
    }
    return dsm_success({{"list", std::move(list)}});
}

// Every id must name an item of the account's own space; nothing changes otherwise.
std::optional<std::vector<PhotoEntry*>> own_items(ApiCall& call) {
    auto ids = id_array_param(call, "id");
    if (!ids || ids->empty())
        return std::nullopt;
    std::vector<PhotoEntry*> items;
    for (auto id : *ids) {
        // Looks only in the account's own space, so a passphrase that lets a caller view an item
        // does not let it rate or delete one.
        PhotoEntry* item = own_photo_space(call).find_item(id);
        if (!item)
            return std::nullopt;
        items.push_back(item);
    }
    return items;
}

json set_rating(ApiCall& call) {
    auto items = own_items(call);
    auto rating = integer_param(call, "rating");
    // Everything is checked before the first item is written, so a rating of 6 or one unknown id
    // leaves the items as they were. Both 0 and 5 are accepted.
    if (!items || !rating || *rating < 0 || *rating > 5)
        return dsm_failure(dsm_error::invalid_parameter);
    for (PhotoEntry* item : *items)
        item->rating = static_cast<int>(*rating);
    return dsm_success();
}

json remove(ApiCall& call) {
    auto items = own_items(call);
    if (!items)
        return dsm_failure(dsm_error::invalid_parameter);
    // The ids are copied out first because removal can invalidate the item pointers, which are not
    // used after it.
    std::vector<std::int64_t> ids;
    for (const PhotoEntry* item : *items)
        ids.push_back(item->id);
    own_photo_space(call).remove_items(ids);
    return dsm_success();
}

json browse_item(ApiCall& call) {
    if (call.method == "list")
        return list(call);
    if (call.method == "count")
        return count(call);
    if (call.method == "get")
        return details(call);
    if (call.method == "set")
        return set_rating(call);
    if (call.method == "delete")
        return remove(call);
    return dsm_failure(dsm_error::no_such_method);
}

std::string lower(std::string text) {
    // The cast to unsigned char is needed for bytes above 127, as in UTF-8 text: where char is
    // signed they are negative, and tolower is undefined for those.
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The keyword must already be in lower case, since only the item's texts are lowered here. An
// empty keyword is found in any text and so matches each item.
bool matches(const PhotoEntry& item, const std::string& keyword) {
    auto has = [&](const std::string& text) {
        return lower(text).find(keyword) != std::string::npos;
    };
    return has(item.filename) || has(item.description) || has(item.camera_model) ||
           std::any_of(item.tags.begin(), item.tags.end(), has);
}

json search(ApiCall& call) {
    if (call.method != "list")
        return dsm_failure(dsm_error::no_such_method);
    auto page = page_param(call);
    auto keyword = call.text("keyword");
    if (!page || !keyword)
        return dsm_failure(dsm_error::invalid_parameter);
    Listing found;
    // Lowered once here rather than for each item. Matches keep the stored order of the space, and
    // paging applies to the matches alone.
    auto wanted = lower(*keyword);
    for (const auto& item : own_photo_space(call).items)
        if (matches(item, wanted))
            found.push_back(&item);
    return entries_of(found, *page, additional_param(call));
}

} // namespace

void register_photo_item_apis(ApiTable& table) {
    // One pair of handlers serves both spaces; the name under which a call came in tells them
    // which space to use.
    for (const char* space : {"SYNO.Foto.", "SYNO.FotoTeam."}) {
        table.add({.name = std::string(space) + "Browse.Item",
                   .path = "entry.cgi",
                   .min_version = 1,
                   .max_version = 4,
                   .handler = browse_item});
        table.add({.name = std::string(space) + "Search.Filter",
                   .path = "entry.cgi",
                   .min_version = 1,
                   .max_version = 2,
                   .handler = search});
    }
}

} // namespace orvane::fake_dsm
