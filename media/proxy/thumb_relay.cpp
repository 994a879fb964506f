#include "connection/dsm/dsm_request.hpp"
#include "media/proxy/nas_refusal.hpp"
#include "media/proxy/proxy_access.hpp"
#include "media/proxy/proxy_routes.hpp"
#include "media/proxy/relay.hpp"
#include "media/proxy/relay_common.hpp"
#include "media/proxy/upstream_address.hpp"

#include <chrono>

namespace orvane {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr std::chrono::seconds thumb_time_limit{5};
// A thumbnail is a few dozen kilobytes; anything far larger is no thumbnail.
constexpr std::size_t thumb_byte_limit = 8 * 1024 * 1024;

} // namespace

asio::awaitable<bool> relay_thumb(beast::tcp_stream& client, const ProxyRequest& request,
                                  ProxyTarget target) {
    auto query = query_of(request.target());
    auto size = query.contains("size") ? query["size"] : std::string("medium");
    HttpRequest upstream;
    upstream.url = thumb_upstream_address(target, query["path"], size);
    upstream.total_timeout = thumb_time_limit;
    upstream.max_body_bytes = thumb_byte_limit;
    upstream.redirects = Redirects::none;

    if (target.syno_token && !is_placeholder_syno_token(*target.syno_token))
        upstream.headers.push_back({"X-SYNO-TOKEN", *target.syno_token});
    HttpClient nas(upstream_client_options(target));
    auto outcome = co_await nas.send(std::move(upstream));
    auto* reply = std::get_if<HttpReply>(&outcome);

    http::response<http::string_body> response(http::status::ok, request.version());
    response.keep_alive(request.keep_alive());
    // The NAS's refusal of a thumbnail comes as 200 with its error envelope: no picture either.
    if (reply == nullptr || reply->status < 200 || reply->status > 299 ||
        refusal_answer(reply->content_type, reply->body)) {
        // A failed or late fetch may succeed next time: nothing of it is kept by the web view.
        response.result(http::status::not_found);
        response.set(http::field::content_type, "text/plain; charset=utf-8");
        response.set(http::field::cache_control, "no-store");
        response.body() = "No thumbnail";
    } else {
        response.set(http::field::content_type, relayed_content_type(*reply, "image/jpeg"));
        response.set(http::field::access_control_allow_origin, app_page_origin);
        response.set(http::field::cache_control, "max-age=3600");
        response.body() = std::move(reply->body);
    }
    co_return co_await send_whole_answer(client, request, response);
}

} // namespace orvane
