// photo_list, photo_count, photo_search, photo_list_albums: pages of a space's timeline, of one
// album, of a search, of the albums, and the number of items.

#include "photos/photo_request_frame.hpp"
#include "photos/photos_commands.hpp"

namespace orvane {

namespace {

// Each item comes with its thumbnail key and readiness, resolution, orientation and video
// details.
constexpr const char* item_details =
    R"(["thumbnail","resolution","orientation","video_convert","video_meta"])";

// The part that the paged requests have in common; callers add their own filters to the returned
// map.
DsmParams page_params(std::string api, const char* version, std::optional<std::uint32_t> offset,
                      std::optional<std::uint32_t> limit) {
    // The defaults replace only absent values. A limit of 0 that was given is sent as 0.
    return {{"api", std::move(api)},
            {"version", version},
            {"method", "list"},
            {"offset", std::to_string(offset.value_or(default_photo_offset))},
            {"limit", std::to_string(limit.value_or(default_photo_limit))}};
}

// Newest first by the time taken. Album and passphrase are independent of each other: either, both
// or neither may be sent, and with neither the list is not narrowed to an album.
DsmParams list_params(const PhotoListRequest& request) {
    // An absent shared flag means the same as false, here and in the other requests below.
    auto params = page_params(format_photo_api("Browse.Item", request.shared.value_or(false)), "1",
                              request.offset, request.limit);
    params["sort_by"] = "takentime";
    params["sort_direction"] = "desc";
    params["additional"] = item_details;
    if (request.album_id)
        params["album_id"] = std::to_string(*request.album_id);
    if (request.passphrase)
        params["passphrase"] = *request.passphrase;
    return params;
}

// Carries no offset or limit, because the answer is a number and not a page.
DsmParams count_params(std::optional<bool> shared) {
    return {{"api", format_photo_api("Browse.Item", shared.value_or(false))},
            {"version", "1"},
            {"method", "count"}};
}

// Unlike the list, it names no sort order and uses version 2 of its API. The keyword is passed on
// untrimmed, and an empty one is not refused here.
DsmParams search_params(const PhotoSearchRequest& request) {
    auto params = page_params(format_photo_api("Search.Filter", request.shared.value_or(false)),
                              "2", request.offset, request.limit);
    params["keyword"] = request.keyword;
    params["additional"] = item_details;
    return params;
}

// No additional details are asked for, since those in item_details describe items and not albums.
DsmParams albums_params(const PhotoAlbumsRequest& request) {
    return page_params(format_photo_api("Browse.NormalAlbum", request.shared.value_or(false)), "1",
                       request.offset, request.limit);
}

} // namespace

boost::asio::awaitable<CommandResult> photo_list(SessionSlot session, PhotoListRequest request) {
    // The request is a by-value parameter, so it lives in the coroutine's frame, and the
    // parameters are built from it before the send is awaited. The commands below work the same
    // way.
    co_return co_await send_photo_request(std::move(session), list_params(request));
}

boost::asio::awaitable<CommandResult> photo_count(SessionSlot session, std::optional<bool> shared) {
    co_return co_await send_photo_request(std::move(session), count_params(shared));
}

boost::asio::awaitable<CommandResult> photo_search(SessionSlot session,
                                                   PhotoSearchRequest request) {
    co_return co_await send_photo_request(std::move(session), search_params(request));
}

boost::asio::awaitable<CommandResult> photo_list_albums(SessionSlot session,
                                                        PhotoAlbumsRequest request) {
    co_return co_await send_photo_request(std::move(session), albums_params(request));
}

} // namespace orvane
