/*
 * Turns a scenario's "photos" section into in-memory photo spaces and answers lookups on them.
 * Items come from generators, which derive each field from the item's id, or from explicit entries
 * with defaults; both end up in one list per space, sorted newest first. While spaces are read,
 * the highest album id seen in any of them is carried along, so that ids given out later do not
 * collide with loaded ones. Lookups hand back pointers into the stored vectors, which hold only
 * until those vectors change.
 */
#include "tests/fake_dsm/photo_library.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// A fixed mix of the id, so that generated items differ without a random source.
std::uint64_t mix(std::int64_t id, std::uint64_t salt) {
    // Unsigned arithmetic wraps on overflow, so the result is the same in every run. The salt
    // separates the fields of one item: each field uses its own number, and changing a salt or
    // constant changes the generated libraries.
    std::uint64_t x = static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull + salt;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return x;
}

// The modulo keeps the index in range for any value: with 6 choices, 20 picks index 2.
template <class T, std::size_t N> const T& pick(const T (&choices)[N], std::uint64_t value) {
    return choices[value % N];
}

struct Camera {
    const char* make;
    const char* model;
};

constexpr Camera cameras[] = {{"Apple", "iPhone 13"}, {"Sony", "ILCE-7M3"},
                              {"FUJIFILM", "X-T4"},   {"Google", "Pixel 7"},
                              {"Canon", "EOS R6"},    {"Apple", "iPhone 15 Pro"}};
constexpr std::pair<int, int> photo_sizes[] = {{4032, 3024}, {3024, 4032}, {6000, 4000},
                                               {4000, 3000}, {4000, 6000}, {4032, 3024}};
constexpr std::pair<int, int> video_sizes[] = {{1920, 1080}, {3840, 2160}, {1080, 1920}};
constexpr const char* focal_lengths[] = {"4.2", "26", "35", "50", "85", "6.9"};
constexpr int isos[] = {50, 100, 200, 400, 800, 1600};
constexpr const char* places[] = {"harbour", "garden", "mountains", "kitchen",
                                  "beach",   "forest", "old town",  "lake"};
constexpr const char* moments[] = {"Morning in the", "Evening by the", "A walk through the",
                                   "Lunch near the", "Rain over the"};

// UTC, so that names do not depend on the time zone of the test machine: 1700000000 gives
// "20231114_221320".
std::string taken_text(std::int64_t time) {
    std::time_t seconds = static_cast<std::time_t>(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &parts);
    return text;
}

// "2025-06-30" (the day's evening) or a number of seconds.
std::int64_t read_date(const json& value, std::int64_t fallback) {
    // The day or the seconds may be left out: the null that generate() passes for a missing key is
    // neither an integer nor a string and ends in the fallback.
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (!value.is_string())
        return fallback;
    std::tm parts{};
    if (std::sscanf(value.get<std::string>().c_str(), "%d-%d-%d", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday) != 3)
        return fallback;
    // struct tm counts years from 1900 and months from 0, so "2025-06-30" becomes year 125, month
    // 5. With the hour set to 18 and timegm() reading it as UTC, the result is 1751306400.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    parts.tm_hour = 18;
    return static_cast<std::int64_t>(timegm(&parts));
}

PhotoEntry generated_item(std::int64_t id, std::int64_t time, bool is_video, bool favorite,
                          std::int64_t owner) {
    PhotoEntry item;
    item.id = id;
    item.time = time;
    item.is_video = is_video;
    item.owner_user_id = owner;
    item.rating = favorite ? 1 : 0;
    item.filename = (is_video ? "VID_" : "IMG_") + taken_text(time) + (is_video ? ".MP4" : ".JPG");
    const Camera& camera = pick(cameras, mix(id, 1));
    item.camera_make = camera.make;
    item.camera_model = camera.model;
    auto size = is_video ? pick(video_sizes, mix(id, 2)) : pick(photo_sizes, mix(id, 2));
    item.width = size.first;
    item.height = size.second;
    item.focal_length = pick(focal_lengths, mix(id, 3));
    item.iso = pick(isos, mix(id, 4));
    // Folders 1 to 12.
    item.folder_id = 1 + static_cast<std::int64_t>(mix(id, 5) % 12);
    // Videos last 5 to 94 seconds and take 1,250,000 bytes a second, so 10 seconds make 12,500,000
    // bytes; the ll suffix makes the product 64 bits wide.
    if (is_video) {
        item.duration_seconds = 5 + static_cast<int>(mix(id, 6) % 90);
        item.filesize = item.duration_seconds * 1'250'000ll;
    } else {
        // A third of a byte per pixel plus up to 399,999 bytes: 4032 x 3024 starts at 4,064,256.
        // The width is widened before the multiplication.
        item.filesize = static_cast<std::int64_t>(item.width) * item.height / 3 +
                        static_cast<std::int64_t>(mix(id, 6) % 400'000);
    }
    const char* place = pick(places, mix(id, 7));
    item.tags = {place};
    // About one item in five gets a description, built around the same place as its tag, such as
    // "Rain over the lake" with the tag "lake".
    if (mix(id, 8) % 5 == 0)
        item.description = std::string(pick(moments, mix(id, 9))) + " " + place;
    return item;
}

// Appends the items of one generator, newest first, with ids going up as the times go back.
// Without dates they end at 1735000000 and reach back five years of 365 days.
void generate(const json& generator, std::int64_t owner, std::vector<PhotoEntry>& items) {
    auto count = generator.value("count", std::int64_t{0});
    auto first_id = generator.value("first_id", std::int64_t{1});
    auto newest = read_date(generator.value("newest", json()), 1'735'000'000);
    auto oldest = read_date(generator.value("oldest", json()), newest - 5 * 365 * 86'400ll);
    auto videos_every = generator.value("videos_every", std::int64_t{0});
    auto favorites_every = generator.value("favorites_every", std::int64_t{0});
    // There are count - 1 gaps between count items. For 180 items from 2019-03-01 to 2025-06-30
    // the step is 199843200 / 179 = 1116442 seconds, nearly 13 days. A single item has no gap, and
    // the test avoids dividing by zero.
    auto step = count > 1 ? (newest - oldest) / (count - 1) : 0;
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t id = first_id + i;
        // Moves an item back by at most half a step, so the times look uneven but neighbours never
        // change places. The last item can therefore fall a little before `oldest`.
        auto jitter = step > 1 ? static_cast<std::int64_t>(mix(id, 10) % (step / 2 + 1)) : 0;
        // Zero turns videos or favorites off and also guards the modulo. With videos_every 9 the
        // items at i = 8, 17, ... are videos; with favorites_every 13 those at i = 6, 19, ... are
        // favorites.
        bool is_video = videos_every > 0 && i % videos_every == videos_every - 1;
        bool favorite = favorites_every > 0 && i % favorites_every == favorites_every / 2;
        items.push_back(generated_item(id, newest - i * step - jitter, is_video, favorite, owner));
    }
}

PhotoEntry listed_item(const json& value, std::int64_t owner) {
    PhotoEntry item;
    // The id is the one required key: at() throws when it is missing, while the other keys have
    // defaults.
    item.id = value.at("id").get<std::int64_t>();
    item.time = value.value("time", std::int64_t{0});
    // Any type other than "video" counts as a photo.
    item.is_video = value.value("type", std::string("photo")) == "video";
    item.owner_user_id = owner;
    item.filename = value.value("filename", "ITEM_" + std::to_string(item.id) + ".JPG");
    item.filesize = value.value("filesize", std::int64_t{2'500'000});
    item.folder_id = value.value("folder_id", std::int64_t{1});
    item.rating = value.value("rating", 0);
    item.width = value.value("width", item.width);
    item.height = value.value("height", item.height);
    item.orientation = value.value("orientation", 1);
    item.camera_make = value.value("camera_make", std::string());
    item.camera_model = value.value("camera_model", std::string());
    item.focal_length = value.value("focal_length", std::string());
    item.iso = value.value("iso", 0);
    item.description = value.value("description", std::string());
    item.tags = value.value("tags", std::vector<std::string>());
    item.duration_seconds = value.value("duration", item.is_video ? 12 : 0);
    item.thumbnail_bytes = value.value("thumbnail_bytes", std::int64_t{0});
    // Only the sizes named here are overridden; the others stay "ready".
    if (auto it = value.find("thumbnail"); it != value.end()) {
        item.thumbnail.sm = it->value("sm", item.thumbnail.sm);
        item.thumbnail.m = it->value("m", item.thumbnail.m);
        item.thumbnail.xl = it->value("xl", item.thumbnail.xl);
    }
    return item;
}

// As with items, only the id is required. `now` stands in for a missing create_time, and the
// caller passes a fixed time so that runs stay repeatable.
PhotoAlbumRecord listed_album(const json& value, std::int64_t owner, std::int64_t now) {
    PhotoAlbumRecord album;
    album.id = value.at("id").get<std::int64_t>();
    album.name = value.value("name", std::string("Album"));
    album.owner_user_id = owner;
    album.create_time = value.value("create_time", now);
    album.items = value.value("items", std::vector<std::int64_t>());
    album.passphrase = value.value("passphrase", std::string());
    album.shared_with = value.value("shared_with", std::vector<std::string>());
    return album;
}

// Reads one space; anything but a JSON object gives an empty one. `last_album_id` is raised, never
// lowered, since it is shared by the spaces read one after another.
PhotoSpace read_space(const json& value, std::int64_t owner, std::int64_t& last_album_id) {
    PhotoSpace space;
    if (!value.is_object())
        return space;
    for (const auto& generator : value.value("generate", json::array()))
        generate(generator, owner, space.items);
    for (const auto& item : value.value("items", json::array()))
        space.items.push_back(listed_item(item, owner));
    // Generators and listed items were appended one after another, so their times are mixed here.
    // Of two items taken in the same second, the one with the higher id comes first.
    std::stable_sort(space.items.begin(), space.items.end(), [](const auto& a, const auto& b) {
        return a.time != b.time ? a.time > b.time : a.id > b.id;
    });
    for (const auto& album : value.value("albums", json::array())) {
        space.albums.push_back(listed_album(album, owner, 1'700'000'000));
        last_album_id = std::max(last_album_id, space.albums.back().id);
    }
    return space;
}

} // namespace

std::string ThumbnailReadiness::of(const std::string& size) const {
    if (size == "sm")
        return sm;
    if (size == "m")
        return m;
    if (size == "xl")
        return xl;
    return {};
}

// The first match, or null when the space has no such item. Adding or removing items can
// invalidate the pointer.
PhotoEntry* PhotoSpace::find_item(std::int64_t id) {
    auto it =
        std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

const PhotoEntry* PhotoSpace::find_item(std::int64_t id) const {
    // The cast only reuses the search above, which changes nothing; the result is const again for
    // the caller.
    return const_cast<PhotoSpace*>(this)->find_item(id);
}

PhotoAlbumRecord* PhotoSpace::find_album(std::int64_t id) {
    auto it = std::find_if(albums.begin(), albums.end(),
                           [&](const auto& album) { return album.id == id; });
    return it == albums.end() ? nullptr : &*it;
}

// Unknown and repeated ids do no harm: {5, 5, 99} with only item 5 present returns 1. Album
// entries that are dropped are not counted.
std::size_t PhotoSpace::remove_items(const std::vector<std::int64_t>& ids) {
    auto listed = [&](std::int64_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    auto before = items.size();
    std::erase_if(items, [&](const PhotoEntry& item) { return listed(item.id); });
    for (auto& album : albums)
        std::erase_if(album.items, listed);
    return before - items.size();
}

PhotoLibrary PhotoLibrary::from_scenario(const Scenario& scenario) {
    PhotoLibrary library;
    auto section = scenario.document.find("photos");
    if (section == scenario.document.end() || !section->is_object())
        return library;
    // Kept in a local because items() only refers to the object it walks; a temporary from value()
    // would be gone before the loop body ran.
    const json personal = section->value("personal", json::object());
    for (const auto& [account, value] : personal.items())
        library.m_personal[account] =
            read_space(value, user_id_of(scenario, account), library.m_last_album_id);
    // Owner 0 marks the items and albums of the shared space.
    library.m_shared =
        read_space(section->value("shared", json::object()), 0, library.m_last_album_id);
    return library;
}

PhotoSpace& PhotoLibrary::space(PhotoSpaceKind kind, const std::string& account) {
    // An account seen for the first time gets an empty space here. The map does not move its
    // elements, so references to other accounts' spaces survive the insertion. For the shared
    // space the account is ignored.
    return kind == PhotoSpaceKind::shared ? m_shared : m_personal[account];
}

// The account's own albums come first, then those shared with it, by owner name. The pointers lead
// to the stored albums, so a change made through them is seen by everyone, and they hold until an
// album is added to or removed from that space.
std::vector<VisibleAlbum> PhotoLibrary::visible_albums(PhotoSpaceKind kind,
                                                       const std::string& account) {
    std::vector<VisibleAlbum> visible;
    PhotoSpace& own = space(kind, account);
    for (auto& album : own.albums)
        visible.push_back({&album, &own, true});
    if (kind == PhotoSpaceKind::shared)
        return visible;
    for (auto& [owner, other] : m_personal) {
        if (owner == account)
            continue;
        for (auto& album : other.albums) {
            const auto& with = album.shared_with;
            if (std::find(with.begin(), with.end(), account) != with.end())
                visible.push_back({&album, &other, false});
        }
    }
    return visible;
}

// Searches only what the account may see, so another account's unshared album is not found. If ids
// repeat, the account's own album wins. The `album` pointer of the result is null when nothing
// matched.
VisibleAlbum PhotoLibrary::find_album(PhotoSpaceKind kind, const std::string& account,
                                      std::int64_t id) {
    for (const auto& visible : visible_albums(kind, account))
        if (visible.album->id == id)
            return visible;
    return {};
}

// The reference holds only until the next add_share(), which may move the vector's elements.
const PhotoShare& PhotoLibrary::add_share(PhotoShare share) {
    m_shares.push_back(std::move(share));
    return m_shares.back();
}

const PhotoShare* PhotoLibrary::find_share(const std::string& passphrase) const {
    for (const auto& share : m_shares)
        if (share.passphrase == passphrase)
            return &share;
    return nullptr;
}

// The uid follows from the position in the scenario's account list, so reordering the accounts
// changes the owner ids of their items.
std::int64_t user_id_of(const Scenario& scenario, const std::string& account) {
    for (std::size_t i = 0; i < scenario.accounts.size(); ++i)
        if (scenario.accounts[i].name == account)
            return 1026 + static_cast<std::int64_t>(i);
    return 0;
}

} // namespace orvane::fake_dsm
