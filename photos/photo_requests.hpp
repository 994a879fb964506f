/*
 * Holds plain records that JSON command arguments are read into, each paired with an ArgReader
 * specialization that ties JSON keys to members. The member types set the rules for input: an
 * optional may be missing or null, while a plain member must be present and fit its integer width.
 * Reading comes first and refuses bad input, so a command's coroutine works on a complete record.
 * Unset optionals stay unset in the record; the code that builds the request picks the default.
 */
#pragma once

// The photo commands' argument records, and the texts in which their values travel to the NAS:
// the API name of the chosen space and the compact JSON arrays of ids.

#include "core/commands/arg_reader.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace orvane {

// A page of a listing, when the caller names none.
inline constexpr std::uint32_t default_photo_offset = 0;
// Stands in only for an unset limit. An explicit 0 is kept and sent as "0".
inline constexpr std::uint32_t default_photo_limit = 100;

// Callers also fill this record by position, as in {1, 72, true, 15}, so the order of the members
// matters. Offsets and limits are 32 bits wide: 4294967295 is accepted, while -1 and 4294967296
// are refused when the arguments are read.
struct PhotoListRequest {
    std::optional<std::uint32_t> offset{};
    std::optional<std::uint32_t> limit{};
    std::optional<bool> shared{};
    // Unset leaves the parameter out of the request, whereas 0 counts as a given id and is sent as
    // "0".
    std::optional<std::int64_t> album_id{};
    // The share passphrase of an album that another account shares with this one: the NAS
    // lists its items only with it.
    std::optional<std::string> passphrase{};
};

// The keyword must be given but may be empty, and its outer blanks are kept: " lake " is searched
// as it stands.
struct PhotoSearchRequest {
    std::string keyword;
    std::optional<std::uint32_t> offset{};
    std::optional<std::uint32_t> limit{};
    std::optional<bool> shared{};
};

struct PhotoAlbumsRequest {
    std::optional<std::uint32_t> offset{};
    std::optional<std::uint32_t> limit{};
    std::optional<bool> shared{};
};

// There is no shared member because renaming works in the personal space alone; a "shared" key in
// the JSON is ignored.
struct PhotoAlbumNameRequest {
    std::int64_t id = 0;
    std::string name;
};

// The ids keep their order and duplicates, so {12, 34, 34} is sent as "[12,34,34]". An empty list
// is valid, but a missing one is refused.
struct PhotoAlbumItemsRequest {
    std::int64_t album_id = 0;
    std::vector<std::int64_t> item_ids;
};

// Serves several commands, and not every one reads the passphrase: details and download addresses
// do, deleting and sharing do not.
struct PhotoItemsRequest {
    std::vector<std::int64_t> ids;
    std::optional<bool> shared{};
    // As for PhotoListRequest: details and downloads of another account's shared album want it.
    std::optional<std::string> passphrase{};
};

// What photo_download_save takes: the items as photo_download_url takes them, and the name the
// save dialog suggests.
struct PhotoDownloadRequest {
    std::vector<std::int64_t> ids;
    std::optional<bool> shared{};
    std::optional<std::string> passphrase{};
    // Not optional, so a call without it is refused before the save dialog opens.
    std::string name;
};

struct PhotoRatingRequest {
    std::int64_t id = 0;
    // Two limits apply. A value beyond 8 bits, such as 300, is refused on reading; 6 to 255 are
    // accepted here and lowered to 5 when the request is built.
    std::uint8_t rating = 0;
    std::optional<bool> shared{};
};

struct PhotoThumbnailRequest {
    std::int64_t id = 0;
    // Required. A listing gives such a key under "additional", "thumbnail", for example
    // "12_1700000200".
    std::string cache_key;
    // Free text at this point; it goes through normalize_thumbnail_size before an address is
    // built.
    std::optional<std::string> size{};
    std::optional<bool> shared{};
    // As for PhotoListRequest: the thumbnails of another account's shared album want it too.
    std::optional<std::string> passphrase{};
};

// "SYNO.Foto." + word for the personal space, "SYNO.FotoTeam." + word for the shared one.
std::string format_photo_api(std::string_view word, bool shared);
// "[12,-3,7]": every id in full, in list order; "[]" for none.
std::string format_id_array(const std::vector<std::int64_t>& ids);

// The tuple feeds both read and example. A member added to the record stays unknown to the JSON
// side until it has an entry here.
template <> struct ArgReader<PhotoListRequest> {
    static constexpr auto fields = std::tuple{
        field("offset", &PhotoListRequest::offset), field("limit", &PhotoListRequest::limit),
        field("shared", &PhotoListRequest::shared), field("album_id", &PhotoListRequest::album_id),
        field("passphrase", &PhotoListRequest::passphrase)};
    // The record's name is passed as text because refusals quote it: an argument of 7 gives
    // "expected struct PhotoListRequest".
    static Result<PhotoListRequest> read(const nlohmann::json& value) {
        return read_record<PhotoListRequest>(value, "PhotoListRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

// Only the keyword is mandatory: {"offset":0} is refused with "missing field `keyword`".
template <> struct ArgReader<PhotoSearchRequest> {
    static constexpr auto fields = std::tuple{field("keyword", &PhotoSearchRequest::keyword),
                                              field("offset", &PhotoSearchRequest::offset),
                                              field("limit", &PhotoSearchRequest::limit),
                                              field("shared", &PhotoSearchRequest::shared)};
    static Result<PhotoSearchRequest> read(const nlohmann::json& value) {
        return read_record<PhotoSearchRequest>(value, "PhotoSearchRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

template <> struct ArgReader<PhotoAlbumsRequest> {
    static constexpr auto fields = std::tuple{field("offset", &PhotoAlbumsRequest::offset),
                                              field("limit", &PhotoAlbumsRequest::limit),
                                              field("shared", &PhotoAlbumsRequest::shared)};
    static Result<PhotoAlbumsRequest> read(const nlohmann::json& value) {
        return read_record<PhotoAlbumsRequest>(value, "PhotoAlbumsRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

template <> struct ArgReader<PhotoAlbumNameRequest> {
    static constexpr auto fields = std::tuple{field("id", &PhotoAlbumNameRequest::id),
                                              field("name", &PhotoAlbumNameRequest::name)};
    static Result<PhotoAlbumNameRequest> read(const nlohmann::json& value) {
        return read_record<PhotoAlbumNameRequest>(value, "PhotoAlbumNameRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

template <> struct ArgReader<PhotoAlbumItemsRequest> {
    static constexpr auto fields = std::tuple{field("album_id", &PhotoAlbumItemsRequest::album_id),
                                              field("item_ids", &PhotoAlbumItemsRequest::item_ids)};
    static Result<PhotoAlbumItemsRequest> read(const nlohmann::json& value) {
        return read_record<PhotoAlbumItemsRequest>(value, "PhotoAlbumItemsRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

// For ids, null is refused as "expected a sequence" and an element of 2.5 as "expected i64"; an
// empty array passes.
template <> struct ArgReader<PhotoItemsRequest> {
    static constexpr auto fields = std::tuple{field("ids", &PhotoItemsRequest::ids),
                                              field("shared", &PhotoItemsRequest::shared),
                                              field("passphrase", &PhotoItemsRequest::passphrase)};
    static Result<PhotoItemsRequest> read(const nlohmann::json& value) {
        return read_record<PhotoItemsRequest>(value, "PhotoItemsRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

template <> struct ArgReader<PhotoDownloadRequest> {
    static constexpr auto fields = std::tuple{
        field("ids", &PhotoDownloadRequest::ids), field("shared", &PhotoDownloadRequest::shared),
        field("passphrase", &PhotoDownloadRequest::passphrase),
        field("name", &PhotoDownloadRequest::name)};
    static Result<PhotoDownloadRequest> read(const nlohmann::json& value) {
        return read_record<PhotoDownloadRequest>(value, "PhotoDownloadRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

template <> struct ArgReader<PhotoRatingRequest> {
    static constexpr auto fields = std::tuple{field("id", &PhotoRatingRequest::id),
                                              field("rating", &PhotoRatingRequest::rating),
                                              field("shared", &PhotoRatingRequest::shared)};
    static Result<PhotoRatingRequest> read(const nlohmann::json& value) {
        return read_record<PhotoRatingRequest>(value, "PhotoRatingRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

// The id and the cache key are mandatory; {"id":1} alone fails with "missing field `cache_key`".
template <> struct ArgReader<PhotoThumbnailRequest> {
    static constexpr auto fields =
        std::tuple{field("id", &PhotoThumbnailRequest::id),
                   field("cache_key", &PhotoThumbnailRequest::cache_key),
                   field("size", &PhotoThumbnailRequest::size),
                   field("shared", &PhotoThumbnailRequest::shared),
                   field("passphrase", &PhotoThumbnailRequest::passphrase)};
    static Result<PhotoThumbnailRequest> read(const nlohmann::json& value) {
        return read_record<PhotoThumbnailRequest>(value, "PhotoThumbnailRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

} // namespace orvane
