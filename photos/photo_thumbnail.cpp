// photo_get_thumbnail: one thumbnail as a data: URL. The session lock is held only while the
// address is built; the picture comes through the session's client without it.

#include "photos/photo_thumbnail.hpp"

#include "connection/dsm/nas_fetch.hpp"
#include "connection/store/base64.hpp"
#include "photos/photo_addresses.hpp"
#include "photos/photos_commands.hpp"

#include <algorithm>
#include <boost/beast/http/status.hpp>

namespace orvane {

namespace {

constexpr const char* failed = "Thumbnail request failed: ";
constexpr NasFetchLimits thumbnail_limits{thumbnail_timeout, thumbnail_max_bytes};

// The reply's whole Content-Type when it is printable ASCII (tabs allowed), else JPEG.
std::string picture_type(const std::string& header) {
    bool printable = std::all_of(header.begin(), header.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 32 && byte <= 126);
    });
    return header.empty() || !printable ? "image/jpeg" : header;
}

// The registered reason phrase; Beast also names three codes of one web server's own, which
// count as unknown here.
std::string status_text(long status) {
    namespace http = boost::beast::http;
    auto code = http::int_to_status(static_cast<unsigned>(status));
    bool registered =
        code != http::status::unknown && status != 444 && status != 499 && status != 599;
    return std::to_string(status) + " " +
           (registered ? std::string(http::obsolete_reason(code)) : "<unknown status code>");
}

ThumbnailAddress thumbnail_of(PhotoThumbnailRequest request) {
    ThumbnailAddress thumbnail;
    thumbnail.id = request.id;
    thumbnail.cache_key = std::move(request.cache_key);
    thumbnail.size = normalize_thumbnail_size(request.size);
    thumbnail.shared = request.shared.value_or(false);
    thumbnail.passphrase = std::move(request.passphrase);
    return thumbnail;
}

} // namespace

CommandResult thumbnail_answer(const HttpOutcome& outcome) {
    if (const auto* failure = std::get_if<HttpFailure>(&outcome)) {
        if (failure->cause == HttpCause::too_large)
            return Error{"Thumbnail too large: " + failure->description};
        if (failure->stage == HttpStage::reading_body)
            return Error{failure->description};
        return Error{failed + failure->description};
    }
    const auto& reply = std::get<HttpReply>(outcome);
    if (reply.status < 200 || reply.status > 299)
        return Error{failed + status_text(reply.status)};
    return answer("data:" + picture_type(reply.content_type) + ";base64," +
                  encode_base64(reply.body));
}

boost::asio::awaitable<CommandResult> photo_get_thumbnail(SessionSlot session,
                                                          PhotoThumbnailRequest request) {
    auto thumbnail = thumbnail_of(std::move(request));
    NasFetch fetch;
    {
        auto slot = co_await session->lock();
        if (!slot->has_value())
            co_return not_connected();
        auto address = build_photo_thumbnail_url(**slot, thumbnail);
        if (!address)
            co_return std::move(address).take_error();
        fetch = prepare_nas_fetch(**slot, std::move(address).value());
    }
    auto outcome = co_await fetch_nas_bytes(std::move(fetch), thumbnail_limits);
    co_return thumbnail_answer(outcome);
}

} // namespace orvane
