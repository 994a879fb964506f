// media_get_thumbnail_url: a video's medium thumbnail as a data address. The session lock is
// kept until the picture is in, so thumbnails come one at a time.

#include "connection/dsm/nas_fetch.hpp"
#include "media/data_url.hpp"
#include "media/media_addresses.hpp"
#include "media/media_commands.hpp"

#include <chrono>

namespace orvane {

namespace {

constexpr NasFetchLimits thumbnail_limits{std::chrono::seconds(5), 8 * 1024 * 1024};

} // namespace

boost::asio::awaitable<CommandResult> media_get_thumbnail_url(SessionSlot session,
                                                              std::string path) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    auto fetch = prepare_nas_fetch(**slot, media_thumbnail_url(**slot, path, "medium"));
    auto outcome = co_await fetch_nas_bytes(std::move(fetch), thumbnail_limits);
    if (const auto* failure = std::get_if<HttpFailure>(&outcome)) {
        if (failure->cause == HttpCause::too_large)
            co_return Error{"Thumbnail fetch failed: " + failure->description};
        co_return Error{failure->description};
    }
    const auto& reply = std::get<HttpReply>(outcome);
    if (reply.status < 200 || reply.status > 299)
        co_return Error{"Thumbnail fetch failed: " + status_words(reply.status)};
    co_return answer(data_url(reply, "image/jpeg"));
}

} // namespace orvane
