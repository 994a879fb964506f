// /photo-thumb?token=...&gen=LOGIN&space=personal|shared&id=ID&cache_key=KEY&size=sm|m|xl
// [&passphrase=...]: one photo library thumbnail for the page's <img>. The session id and request
// token are added here, never seen by the page; the login number ties the address to the login
// it was made for, so no address of an earlier NAS or account fetches from the current one.

#include "connection/dsm/dsm_request.hpp"
#include "core/base/runtime.hpp"
#include "media/proxy/fetch_gate.hpp"
#include "media/proxy/nas_refusal.hpp"
#include "media/proxy/proxy_access.hpp"
#include "media/proxy/proxy_routes.hpp"
#include "media/proxy/relay.hpp"
#include "media/proxy/relay_common.hpp"
#include "media/proxy/upstream_address.hpp"

#include <algorithm>
#include <array>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cctype>
#include <chrono>
#include <memory>

namespace orvane {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
constexpr std::chrono::seconds photo_thumb_time_limit{20};
// A thumbnail is a few dozen kilobytes; a body past this is no thumbnail.
constexpr std::size_t photo_thumb_byte_limit = 32 * 1024 * 1024;
// The NAS's own thumbnail service takes few requests at once; more only queue up there.
constexpr std::size_t photo_thumb_fetches_at_once = 8;
// A fetch that failed on the way (not refused by the NAS) is tried again after these waits.
constexpr std::array<std::chrono::milliseconds, 2> photo_thumb_retry_waits{
    std::chrono::milliseconds(450), std::chrono::milliseconds(900)};

FetchGate& photo_thumb_gate() {
    static FetchGate gate(worker_executor(), photo_thumb_fetches_at_once);
    return gate;
}

bool is_decimal(const std::string& text) {
    return !text.empty() && text.size() <= 19 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

std::optional<PhotoThumbWanted> wanted_of(std::map<std::string, std::string>& query) {
    PhotoThumbWanted wanted;
    auto space = query["space"];
    if (space != "personal" && space != "shared")
        return std::nullopt;
    wanted.shared = space == "shared";
    wanted.id = query["id"];
    wanted.cache_key = query["cache_key"];
    if (!is_decimal(wanted.id) || wanted.cache_key.empty())
        return std::nullopt;
    auto size = query["size"];
    wanted.size = size == "sm" || size == "xl" ? size : "m";
    if (auto passphrase = query.find("passphrase"); passphrase != query.end())
        wanted.passphrase = passphrase->second;
    return wanted;
}

bool worth_another_try(const HttpOutcome& outcome) {
    if (const auto* failure = std::get_if<HttpFailure>(&outcome))
        return failure->cause != HttpCause::too_large &&
               failure->cause != HttpCause::invalid_request && !failure->certificate_fingerprint;
    return std::get<HttpReply>(outcome).status >= 500;
}

asio::awaitable<HttpOutcome> fetch(const ProxyTarget& target, const PhotoThumbWanted& wanted) {
    // The session's client keeps its connections to the NAS, so a screenful of thumbnails costs
    // no handshake each; a target without one gets a client of the same certificate check.
    auto client = target.client ? target.client
                                : std::make_shared<HttpClient>(upstream_client_options(target));
    auto& nas = *client;
    for (std::size_t attempt = 0;; ++attempt) {
        HttpRequest upstream;
        upstream.url = photo_thumb_upstream_address(target, wanted);
        upstream.total_timeout = photo_thumb_time_limit;
        upstream.max_body_bytes = photo_thumb_byte_limit;
        upstream.redirects = Redirects::none;
        if (target.syno_token && !is_placeholder_syno_token(*target.syno_token))
            upstream.headers.push_back({"X-SYNO-TOKEN", *target.syno_token});
        HttpOutcome outcome;
        {
            auto pass = co_await photo_thumb_gate().enter();
            outcome = co_await nas.send(std::move(upstream));
        }
        if (attempt == photo_thumb_retry_waits.size() || !worth_another_try(outcome))
            co_return outcome;
        asio::steady_timer pause(co_await asio::this_coro::executor,
                                 photo_thumb_retry_waits[attempt]);
        co_await pause.async_wait(use_tuple);
    }
}

// The status and words for what the NAS sent; 200 when it is a picture.
std::pair<http::status, std::string> verdict_of(const HttpOutcome& outcome) {
    if (const auto* failure = std::get_if<HttpFailure>(&outcome)) {
        if (failure->cause == HttpCause::too_large)
            return {http::status::bad_gateway, "Thumbnail too large: " + failure->description};
        return {http::status::bad_gateway, "Thumbnail request failed: " + failure->description};
    }
    const auto& reply = std::get<HttpReply>(outcome);
    // The NAS refuses a size it has not made with status 200 and its JSON envelope.
    if (reply.status < 200 || reply.status > 299 || refusal_answer(reply.content_type, reply.body))
        return {http::status::not_found, "No thumbnail"};
    auto type = relayed_content_type(reply, "image/jpeg");
    if (!type.starts_with("image/"))
        return {http::status::not_found, "No thumbnail"};
    return {http::status::ok, ""};
}

} // namespace

std::size_t photo_thumb_fetches_under_way() {
    return photo_thumb_gate().inside();
}

asio::awaitable<bool> relay_photo_thumb(beast::tcp_stream& client, const ProxyRequest& request,
                                        ProxyTarget target) {
    auto query = query_of(request.target());
    auto wanted = wanted_of(query);
    http::response<http::string_body> response(http::status::ok, request.version());
    response.keep_alive(request.keep_alive());
    std::optional<HttpOutcome> outcome;
    if (!wanted) {
        response.result(http::status::bad_request);
        response.body() = "Not a thumbnail address";
    } else if (query["gen"] != std::to_string(target.generation)) {
        // Made for an earlier login: the current one may be another NAS or account.
        response.result(http::status::not_found);
        response.body() = "Not of the current login";
    } else {
        outcome = co_await fetch(target, *wanted);
        auto [status, words] = verdict_of(*outcome);
        response.result(status);
        response.body() = std::move(words);
    }
    if (response.result() == http::status::ok) {
        auto& reply = std::get<HttpReply>(*outcome);
        response.set(http::field::content_type, relayed_content_type(reply, "image/jpeg"));
        response.set(http::field::access_control_allow_origin, app_page_origin);
        // The address names the login, item, cache key and size: its picture never changes.
        response.set(http::field::cache_control, "private, max-age=86400");
        response.body() = std::move(reply.body);
    } else {
        // A failure may pass: nothing of it is kept, and the page shows its placeholder.
        response.set(http::field::content_type, "text/plain; charset=utf-8");
        response.set(http::field::cache_control, "no-store");
    }
    co_return co_await send_whole_answer(client, request, response);
}

} // namespace orvane
