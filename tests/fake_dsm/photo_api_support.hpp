#pragma once

// What the photo APIs share: the space a request names, the parameter forms the photo service
// takes, and the entries it answers.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/photo_library.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvane::fake_dsm {

// SYNO.FotoTeam.* names the shared space, SYNO.Foto.* the personal one.
PhotoSpaceKind photo_space_of(const ApiCall& call);
PhotoLibrary& photo_library(DsmState& state);
// The calling account's own space of the request's kind.
PhotoSpace& own_photo_space(ApiCall& call);

// A parameter holding a JSON array of integers ("[12,34]"); none when it is missing or has any
// other form (a bare number included).
std::optional<std::vector<std::int64_t>> id_array_param(const ApiCall& call,
                                                        const std::string& key);
// A parameter holding one integer in decimal ("27"); none for any other form ("[27]" included).
std::optional<std::int64_t> integer_param(const ApiCall& call, const std::string& key);

// The members asked for in `additional`: a JSON array of texts. Anything else asks for nothing,
// as a comma list does on a NAS.
std::vector<std::string> additional_param(const ApiCall& call);

struct PhotoPage {
    std::size_t offset = 0;
    std::size_t limit = 0;
};
// `offset` and `limit` of a listing; none unless both are given and `limit` is above 0.
std::optional<PhotoPage> page_param(const ApiCall& call);

template <class T> std::vector<T> page_of(const std::vector<T>& all, PhotoPage page) {
    if (page.offset >= all.size())
        return {};
    auto end = all.size() - page.offset < page.limit ? all.size() : page.offset + page.limit;
    return std::vector<T>(all.begin() + static_cast<std::ptrdiff_t>(page.offset),
                          all.begin() + static_cast<std::ptrdiff_t>(end));
}

// The thumbnail record of `additional.thumbnail`: the cache key, the unit id and the readiness
// of each size.
nlohmann::json thumbnail_record(const PhotoEntry& item);
// One item as the listings answer it, with the `additional` members asked for.
nlohmann::json photo_entry(const PhotoEntry& item, const std::vector<std::string>& additional);

// The album a request opens, or the DSM error code that refuses it: an album of another
// account opens only with its passphrase (801 without one, 804 with a wrong one).
std::variant<VisibleAlbum, int> open_album(ApiCall& call, std::int64_t id);
// The item a thumbnail, download or detail request names: one of the account's own space, or
// of an album shared with it when the request carries that album's passphrase.
std::variant<PhotoEntry*, int> reachable_item(ApiCall& call, std::int64_t id);

inline constexpr int album_needs_passphrase = 801;
inline constexpr int album_passphrase_wrong = 804;

} // namespace orvane::fake_dsm
