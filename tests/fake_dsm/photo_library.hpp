#pragma once

// The photo library of the fake NAS: each account's personal space, the shared space, their
// items and albums, and the share links handed out. Built from the scenario's "photos" section:
//
//   "photos": {"personal": {"demo": SPACE, ...}, "shared": SPACE}
//   SPACE: {"generate": [GENERATOR...], "items": [ITEM...], "albums": [ALBUM...]}
//   GENERATOR: {"count": 180, "first_id": 1001, "newest": "2025-06-30", "oldest": "2019-03-01",
//               "videos_every": 9, "favorites_every": 13}
//       `count` items with the ids first_id, first_id + 1, ... taken at even steps from
//       `newest` back to `oldest` (dates as YYYY-MM-DD or seconds since 1970).
//   ITEM: {"id": 1, "filename": "IMG_1.JPG", "time": 1700000000, "type": "photo" | "video",
//          "filesize", "folder_id", "rating", "width", "height", "orientation", "camera_make",
//          "camera_model", "focal_length", "iso", "description", "tags": ["beach"],
//          "duration" (seconds), "thumbnail": {"sm": "ready", "m": "ready", "xl": "broken"},
//          "thumbnail_bytes": N (every thumbnail of the item padded to N bytes)}
//   ALBUM: {"id": 27, "name": "Trip", "items": [ids], "passphrase": "...",
//           "shared_with": ["maria"]}
//
// Personal items belong to their account (`owner_user_id` is the account's uid); items of the
// shared space have `owner_user_id` 0. An album shared with other accounts shows in their
// album lists too, and its items open for them only with its passphrase.

#include "tests/fake_dsm/scenario.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvane::fake_dsm {

enum class PhotoSpaceKind { personal, shared };

// Each thumbnail size of an item reports whether it has been made.
struct ThumbnailReadiness {
    std::string sm = "ready";
    std::string m = "ready";
    std::string xl = "ready";

    // The readiness of "sm", "m" or "xl"; empty for any other size.
    std::string of(const std::string& size) const;
};

struct PhotoEntry {
    std::int64_t id = 0;
    std::string filename;
    std::int64_t filesize = 0;
    std::int64_t time = 0; // taken, seconds since 1970
    bool is_video = false;
    std::int64_t folder_id = 1;
    std::int64_t owner_user_id = 0;
    int rating = 0;
    int width = 4032;
    int height = 3024;
    int orientation = 1;
    std::string camera_make;
    std::string camera_model;
    std::string focal_length;
    int iso = 0;
    std::string description;
    std::vector<std::string> tags;
    int duration_seconds = 0;
    ThumbnailReadiness thumbnail;
    std::int64_t thumbnail_bytes = 0; // 0: the picture as made

    // What the NAS hands out with the item and wants back with every thumbnail request.
    std::string cache_key() const { return std::to_string(id) + "_" + std::to_string(time); }
};

struct PhotoAlbumRecord {
    std::int64_t id = 0;
    std::string name;
    std::int64_t owner_user_id = 0;
    std::int64_t create_time = 0;
    std::vector<std::int64_t> items; // in the order added
    std::string passphrase;          // empty: not shared
    std::vector<std::string> shared_with;
};

struct PhotoSpace {
    std::vector<PhotoEntry> items; // newest first
    std::vector<PhotoAlbumRecord> albums;

    PhotoEntry* find_item(std::int64_t id);
    const PhotoEntry* find_item(std::int64_t id) const;
    PhotoAlbumRecord* find_album(std::int64_t id);
    // Removes the items from the space and from its albums; the number removed.
    std::size_t remove_items(const std::vector<std::int64_t>& ids);
};

// A link handed out by Sharing.Passphrase: the items it shows and the space they are in.
struct PhotoShare {
    std::string passphrase;
    PhotoSpaceKind kind = PhotoSpaceKind::personal;
    std::string account;
    std::vector<std::int64_t> items;
};

// An album as one account sees it.
struct VisibleAlbum {
    PhotoAlbumRecord* album = nullptr;
    PhotoSpace* space = nullptr; // the space that holds the album and its items
    bool owned = false;          // false: shared with the account by another one
};

class PhotoLibrary {
  public:
    static PhotoLibrary from_scenario(const Scenario& scenario);

    PhotoSpace& space(PhotoSpaceKind kind, const std::string& account);
    std::vector<VisibleAlbum> visible_albums(PhotoSpaceKind kind, const std::string& account);
    VisibleAlbum find_album(PhotoSpaceKind kind, const std::string& account, std::int64_t id);

    std::int64_t next_album_id() { return ++m_last_album_id; }
    const PhotoShare& add_share(PhotoShare share);
    const PhotoShare* find_share(const std::string& passphrase) const;

  private:
    std::map<std::string, PhotoSpace> m_personal; // by account name
    PhotoSpace m_shared;
    std::vector<PhotoShare> m_shares;
    std::int64_t m_last_album_id = 0;
};

// The uid DSM would give the account: 1026 for the first one of the scenario, then 1027...;
// 0 for an unknown account.
std::int64_t user_id_of(const Scenario& scenario, const std::string& account);

} // namespace orvane::fake_dsm
