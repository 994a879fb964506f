// photo_delete_items, photo_get_info, photo_set_rating, photo_share_link: one request each on
// chosen items of a space.

#include "photos/photo_request_frame.hpp"
#include "photos/photos_commands.hpp"

#include <algorithm>

namespace orvane {

namespace {

// The list is already JSON text because request parameters are strings; it is sent unchanged.
constexpr const char* info_details =
    R"(["thumbnail","resolution","orientation","exif","video_meta","tag","description"])";

// The NAS rates from 0 to 5.
constexpr std::uint8_t highest_rating = 5;

// Gives the four parameters shared by the requests built here. An unset shared means the personal
// space. For "Browse.Item", "delete", true, "id" and {56} the api is "SYNO.FotoTeam.Browse.Item"
// and the id "[56]". An empty list is not refused: it goes out as "[]".
DsmParams item_params(const char* word, const char* method, std::optional<bool> shared,
                      const char* id_key, const std::vector<std::int64_t>& ids) {
    return {{"api", format_photo_api(word, shared.value_or(false))},
            {"version", "1"},
            {"method", method},
            {id_key, format_id_array(ids)}};
}

DsmParams info_params(const PhotoItemsRequest& request) {
    auto params = item_params("Browse.Item", "get", request.shared, "id", request.ids);
    params["additional"] = info_details;
    // Without a passphrase the key is left out altogether; a present but empty one would still be
    // sent.
    if (request.passphrase)
        params["passphrase"] = *request.passphrase;
    return params;
}

DsmParams rating_params(const PhotoRatingRequest& request) {
    // A single item still travels as an array, so id 12 becomes "[12]".
    auto params = item_params("Browse.Item", "set", request.shared, "id", {request.id});
    // The rating is unsigned, so only the upper end needs a limit: 9 is sent as 5, and 0 stays 0.
    params["rating"] =
        std::to_string(static_cast<unsigned>(std::min(request.rating, highest_rating)));
    return params;
}

} // namespace

boost::asio::awaitable<CommandResult> photo_delete_items(SessionSlot session,
                                                         PhotoItemsRequest request) {
    co_return co_await send_photo_request(
        std::move(session),
        item_params("Browse.Item", "delete", request.shared, "id", request.ids));
}

boost::asio::awaitable<CommandResult> photo_get_info(SessionSlot session,
                                                     PhotoItemsRequest request) {
    co_return co_await send_photo_request(std::move(session), info_params(request));
}

boost::asio::awaitable<CommandResult> photo_set_rating(SessionSlot session,
                                                       PhotoRatingRequest request) {
    co_return co_await send_photo_request(std::move(session), rating_params(request));
}

// This API takes its items under "item_id", where the Browse.Item requests use "id"; that is why
// item_params has the key as a parameter.
boost::asio::awaitable<CommandResult> photo_share_link(SessionSlot session,
                                                       PhotoItemsRequest request) {
    co_return co_await send_photo_request(
        std::move(session),
        item_params("Sharing.Passphrase", "set", request.shared, "item_id", request.ids));
}

} // namespace orvane
