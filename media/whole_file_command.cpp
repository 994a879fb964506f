// media_proxy_stream: a whole NAS file as a data address. The file is held in memory twice (the
// body and its Base64 text), so only files up to a cap are fetched; the players stream through
// the media proxy instead. The session lock is let go before the fetch.

#include "connection/dsm/download_address.hpp"
#include "connection/dsm/nas_download.hpp"
#include "connection/dsm/nas_fetch.hpp"
#include "media/data_url.hpp"
#include "media/media_addresses.hpp"
#include "media/media_commands.hpp"

#include <chrono>

namespace orvane {

namespace {

constexpr NasFetchLimits whole_file_limits{std::chrono::seconds(120), 64 * 1024 * 1024};

} // namespace

boost::asio::awaitable<CommandResult> media_proxy_stream(SessionSlot session, std::string path) {
    NasFetch fetch;
    {
        auto slot = co_await session->lock();
        if (!slot->has_value())
            co_return not_connected();
        fetch = prepare_nas_fetch(**slot, build_download_url(**slot, path));
    }
    auto outcome = co_await fetch_nas_bytes(std::move(fetch), whole_file_limits);
    if (const auto* failure = std::get_if<HttpFailure>(&outcome)) {
        if (failure->cause == HttpCause::too_large)
            co_return Error{"Download failed: the file is too large to load whole (" +
                            failure->description + "); play it through the media proxy"};
        co_return Error{failure->description};
    }
    const auto& reply = std::get<HttpReply>(outcome);
    if (reply.status < 200 || reply.status > 299)
        co_return Error{"Download failed: " + status_words(reply.status)};
    // A path the NAS cannot give comes back as 200 with its error envelope, not as the file.
    if (reply.body.size() <= largest_refusal_body)
        if (auto code = refusal_code(reply.body))
            co_return Error{"Download failed: the NAS refused it (error " + std::to_string(*code) +
                            ")"};
    co_return answer(data_url(reply, "video/mp4"));
}

} // namespace orvane
