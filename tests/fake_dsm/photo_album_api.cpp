// SYNO.Foto.Browse.NormalAlbum (and SYNO.FotoTeam's): the albums of a space. The album id takes
// two forms, as on the NAS: a JSON array for `set` and `delete` ("[27]"), a bare number for
// `add_item` and `remove_item` ("27"); the other form is refused with 120. Albums that another
// account shares with the caller are listed, but only their owner changes them.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/photo_api_support.hpp"

#include <algorithm>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// Builds the reply for one album from its stored record and the items found in its space. Ids that
// no longer name an item are skipped, so with items 3, 4 and 9 where 9 is gone, `item_count` is 2.
json album_entry(const VisibleAlbum& visible, const std::vector<std::string>& additional) {
    const PhotoAlbumRecord& album = *visible.album;
    std::vector<const PhotoEntry*> members;
    for (auto id : album.items)
        if (const PhotoEntry* item = visible.space->find_item(id))
            members.push_back(item);
    json entry{{"create_time", album.create_time},     {"id", album.id},
               {"item_count", members.size()},         {"name", album.name},
               {"owner_user_id", album.owner_user_id}, {"passphrase", album.passphrase},
               {"shared", !album.passphrase.empty()},  {"sort_by", "default"},
               {"sort_direction", "default"},          {"type", "normal"}};
    // The cover is the newest item.
    auto [oldest, newest] =
        std::minmax_element(members.begin(), members.end(), [](auto* a, auto* b) {
            // Equal times are ordered by id, so the choice of cover doesn't depend on the order in
            // which items were added.
            return a->time != b->time ? a->time < b->time : a->id < b->id;
        });
    // For an album with no items both iterators are the end and must not be dereferenced; the
    // entry then has no start or end time.
    if (newest != members.end()) {
        entry["start_time"] = (*oldest)->time;
        entry["end_time"] = (*newest)->time;
    }
    // An empty album still gets an `additional` object when a thumbnail is asked for, but without
    // a thumbnail in it.
    if (std::find(additional.begin(), additional.end(), "thumbnail") != additional.end()) {
        entry["additional"] = json::object();
        if (newest != members.end())
            entry["additional"]["thumbnail"] = thumbnail_record(**newest);
    }
    return entry;
}

// The page is cut from the visible albums before entries are built, so items are looked up only
// for albums that are returned.
json list(ApiCall& call) {
    auto page = page_param(call);
    if (!page)
        return dsm_failure(dsm_error::invalid_parameter);
    auto albums =
        photo_library(call.state).visible_albums(photo_space_of(call), call.session->account);
    auto additional = additional_param(call);
    json list = json::array();
    for (const auto& visible : page_of(albums, *page))
        list.push_back(album_entry(visible, additional));
    return dsm_success({{"list", std::move(list)}});
}

// Whether every id names an item of `space`.
bool all_in(const PhotoSpace& space, const std::vector<std::int64_t>& ids) {
    // An empty list of ids passes.
    return std::all_of(ids.begin(), ids.end(),
                       [&](std::int64_t id) { return space.find_item(id) != nullptr; });
}

// Everything is checked before an album id is taken, so a refused request leaves the library as it
// was.
json create(ApiCall& call) {
    auto name = call.text("name");
    if (!name || name->empty())
        return dsm_failure(dsm_error::invalid_parameter);
    PhotoSpace& space = own_photo_space(call);
    std::vector<std::int64_t> items;
    // A missing `item` makes an empty album, whereas one that is present but malformed, or names
    // an unknown item, refuses the request.
    if (call.text("item")) {
        auto listed = id_array_param(call, "item");
        if (!listed || !all_in(space, *listed))
            return dsm_failure(dsm_error::invalid_parameter);
        items = *listed;
    }
    PhotoAlbumRecord album;
    album.id = photo_library(call.state).next_album_id();
    album.name = *name;
    // Albums in the shared space get owner 0 instead of the caller's user id.
    album.owner_user_id = photo_space_of(call) == PhotoSpaceKind::shared
                              ? 0
                              : user_id_of(call.state.scenario(), call.session->account);
    album.create_time = call.state.unix_now();
    album.items = std::move(items);
    // New albums go to the front of the space's list. The local record has been moved from after
    // this, so the reply is built from the stored one.
    space.albums.insert(space.albums.begin(), std::move(album));
    return dsm_success({{"album", album_entry({&space.albums.front(), &space, true}, {})}});
}

// The albums of the caller's own space that `ids` name; a refusal code when one is missing or
// belongs to another account.
std::variant<std::vector<PhotoAlbumRecord*>, int> own_albums(ApiCall& call,
                                                             const std::vector<std::int64_t>& ids) {
    // The pointers lead to the stored records, so callers change the library through them. The
    // first bad id ends the loop with its code and nothing has been changed yet, which makes
    // requests naming several albums all or nothing.
    std::vector<PhotoAlbumRecord*> albums;
    for (auto id : ids) {
        auto found =
            photo_library(call.state).find_album(photo_space_of(call), call.session->account, id);
        if (!found.album)
            return dsm_error::invalid_parameter;
        if (!found.owned)
            return dsm_error::no_permission;
        albums.push_back(found.album);
    }
    return albums;
}

json rename(ApiCall& call) {
    auto ids = id_array_param(call, "id");
    auto name = call.text("name");
    // Exactly one id is accepted: "[27]" renames album 27, while "[27,28]" is refused. This also
    // guarantees the element that `front()` takes below.
    if (!ids || ids->size() != 1 || !name || name->empty())
        return dsm_failure(dsm_error::invalid_parameter);
    auto albums = own_albums(call, *ids);
    if (auto* code = std::get_if<int>(&albums))
        return dsm_failure(*code);
    std::get<0>(albums).front()->name = *name;
    return dsm_success();
}

json remove(ApiCall& call) {
    auto ids = id_array_param(call, "id");
    if (!ids || ids->empty())
        return dsm_failure(dsm_error::invalid_parameter);
    // Called here only for its checks; the erasing below goes by id, and the pointers aren't used
    // once records have been removed.
    auto albums = own_albums(call, *ids);
    if (auto* code = std::get_if<int>(&albums))
        return dsm_failure(*code);
    std::erase_if(own_photo_space(call).albums, [&](const PhotoAlbumRecord& album) {
        return std::find(ids->begin(), ids->end(), album.id) != ids->end();
    });
    return dsm_success();
}

// Serves both `add_item` and `remove_item`, which take the same parameters and need the same
// ownership check.
json change_items(ApiCall& call, bool add) {
    auto id = integer_param(call, "id");
    auto items = id_array_param(call, "item");
    if (!id || !items)
        return dsm_failure(dsm_error::invalid_parameter);
    // The braces make a list of one id, so on success there is exactly one album to take.
    auto albums = own_albums(call, {*id});
    if (auto* code = std::get_if<int>(&albums))
        return dsm_failure(*code);
    PhotoAlbumRecord& album = *std::get<0>(albums).front();
    auto& members = album.items;
    if (add) {
        // All the items are checked before the first is added, so one unknown id leaves the album
        // unchanged.
        if (!all_in(own_photo_space(call), *items))
            return dsm_failure(dsm_error::invalid_parameter);
        // Searching again for each item also catches repeats within the request: adding "[5,5]"
        // stores 5 once.
        for (auto item : *items)
            if (std::find(members.begin(), members.end(), item) == members.end())
                members.push_back(item);
    } else {
        // Ids that aren't in the album are ignored and the call still succeeds. Items aren't
        // looked up in the space, so an id whose item is gone can still be taken out.
        std::erase_if(members, [&](std::int64_t member) {
            return std::find(items->begin(), items->end(), member) != items->end();
        });
    }
    return dsm_success();
}

// `set` only changes the name here.
json normal_album(ApiCall& call) {
    if (call.method == "list")
        return list(call);
    if (call.method == "create")
        return create(call);
    if (call.method == "set")
        return rename(call);
    if (call.method == "delete")
        return remove(call);
    if (call.method == "add_item")
        return change_items(call, true);
    if (call.method == "remove_item")
        return change_items(call, false);
    return dsm_failure(dsm_error::no_such_method);
}

} // namespace

// Both API names share one handler; the helpers work out from the call which space is meant.
void register_photo_album_apis(ApiTable& table) {
    for (const char* space : {"SYNO.Foto.", "SYNO.FotoTeam."})
        table.add({.name = std::string(space) + "Browse.NormalAlbum",
                   .path = "entry.cgi",
                   .min_version = 1,
                   .max_version = 2,
                   .handler = normal_album});
}

} // namespace orvane::fake_dsm
