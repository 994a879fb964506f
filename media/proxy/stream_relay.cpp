#include "connection/dsm/dsm_request.hpp"
#include "media/proxy/nas_refusal.hpp"
#include "media/proxy/proxy_access.hpp"
#include "media/proxy/proxy_routes.hpp"
#include "media/proxy/relay.hpp"
#include "media/proxy/relay_common.hpp"
#include "media/proxy/upstream_address.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/write.hpp>
#include <charconv>
#include <tuple>

namespace orvane {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// The NAS's own status when it is a success or an error the player understands; anything else
// (an interim answer, a redirect the proxy does not follow) is a failure of the relay.
http::status relayed_status(long nas_status) {
    if ((nas_status >= 200 && nas_status <= 299) || (nas_status >= 400 && nas_status <= 599))
        return static_cast<http::status>(nas_status);
    return http::status::bad_gateway;
}

template <class Body>
void set_relayed_headers(http::response<Body>& response, const HttpReply& head) {
    response.set(http::field::content_type, relayed_content_type(head, "application/octet-stream"));
    response.set(http::field::access_control_allow_origin, app_page_origin);
    for (auto name : {"Content-Range", "Accept-Ranges"})
        if (auto value = header_of(head, name))
            response.set(name, *value);
}

// A reply that says it is JSON or text, of a 2xx status and no longer than an envelope can be
// (or of a length it does not declare).
bool may_hold_a_refusal(const HttpReply& head, const std::optional<std::string>& length) {
    if (head.status < 200 || head.status > 299 || !may_be_refusal(head.content_type))
        return false;
    if (!length)
        return true;
    std::size_t declared = 0;
    auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), declared);
    return error == std::errc() && end == length->data() + length->size() &&
           declared <= refusal_peek_bytes;
}

// Writes one piece of the body; the empty piece ends it. Whether the player took it.
asio::awaitable<bool> write_piece(beast::tcp_stream& client,
                                  http::response_serializer<http::buffer_body>& serializer,
                                  http::response<http::buffer_body>& response,
                                  std::string_view piece) {
    if (piece.empty()) {
        response.body().data = nullptr;
        response.body().more = false;
    } else {
        response.body().data = const_cast<char*>(piece.data()); // only read from
        response.body().size = piece.size();
        response.body().more = true;
    }
    // The socket is non-blocking: a piece that fits its free room is written here at once, and
    // the relay goes on in this thread rather than in the completion another worker would run.
    beast::error_code error = asio::error::would_block;
    if (client.socket().non_blocking())
        http::write(client, serializer, error);
    if (error == asio::error::would_block || error == asio::error::try_again)
        std::tie(error, std::ignore) = co_await http::async_write(client, serializer, use_tuple);
    co_return !error || error == http::error::need_buffer;
}

asio::awaitable<bool> answer_text(beast::tcp_stream& client, const ProxyRequest& request,
                                  http::status status, std::string body) {
    http::response<http::string_body> response(status, request.version());
    response.keep_alive(request.keep_alive());
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = std::move(body);
    co_return co_await send_whole_answer(client, request, response);
}

} // namespace

asio::awaitable<bool> relay_stream(beast::tcp_stream& client, const ProxyRequest& request,
                                   ProxyTarget target) {
    auto query = query_of(request.target());
    HttpRequest upstream;
    upstream.url = stream_upstream_address(target, query["path"]);
    if (auto range = request.find(http::field::range); range != request.end())
        upstream.headers.push_back({"Range", std::string(range->value())});
    if (auto if_range = request.find(http::field::if_range); if_range != request.end())
        upstream.headers.push_back({"If-Range", std::string(if_range->value())});

    if (target.syno_token && !is_placeholder_syno_token(*target.syno_token))
        upstream.headers.push_back({"X-SYNO-TOKEN", *target.syno_token});
    HttpClient nas(upstream_client_options(target));
    auto opened = co_await nas.open_stream(std::move(upstream));
    if (auto* failure = std::get_if<HttpFailure>(&opened))
        co_return co_await answer_text(client, request, http::status::bad_gateway,
                                       "Proxy error: " + failure->description);
    auto& start = std::get<HttpStreamStart>(opened);
    auto length = header_of(start.head, "content-length");

    // A reply that may be DSM's refusal (labelled JSON or text, and short or of no declared
    // length) is held back until it is known whether it is one, a few kilobytes at most; a
    // film's reply is never held.
    std::string held;
    bool whole = false;
    if (may_hold_a_refusal(start.head, length)) {
        while (!whole && held.size() <= refusal_peek_bytes) {
            auto next = co_await start.body->next();
            if (auto* failure = std::get_if<HttpFailure>(&next))
                co_return co_await answer_text(client, request, http::status::bad_gateway,
                                               "Proxy error: " + failure->description);
            auto& piece = std::get<HttpReply>(next).body;
            whole = piece.empty();
            held += piece;
        }
        if (whole)
            if (auto refusal = refusal_answer(start.head.content_type, held))
                co_return co_await answer_text(client, request, refusal->status,
                                               std::move(refusal->body));
    }

    if (request.method() == http::verb::head) {
        http::response<http::empty_body> response(relayed_status(start.head.status),
                                                  request.version());
        set_relayed_headers(response, start.head);
        response.keep_alive(request.keep_alive());
        if (length)
            response.set(http::field::content_length, *length);
        // Only the head is written: no body follows, whatever the length says.
        http::response_serializer<http::empty_body> head_only(response);
        auto [error, written] = co_await http::async_write_header(client, head_only, use_tuple);
        co_return !error && response.keep_alive();
    }

    http::response<http::buffer_body> response(relayed_status(start.head.status),
                                               request.version());
    set_relayed_headers(response, start.head);
    response.keep_alive(request.keep_alive());
    if (length)
        response.set(http::field::content_length, *length);
    else
        response.chunked(true);
    response.body().data = nullptr;
    response.body().more = true;
    http::response_serializer<http::buffer_body> serializer(response);
    if (auto [error, written] = co_await http::async_write_header(client, serializer, use_tuple);
        error)
        co_return false;
    beast::error_code ignored; // then every piece is written the asynchronous way
    client.socket().non_blocking(true, ignored);

    if (!held.empty() && !co_await write_piece(client, serializer, response, held))
        co_return false;
    if (whole)
        co_return co_await write_piece(client, serializer, response, {}) && response.keep_alive();

    // One piece is held at a time: the next is asked for only once this one is written, and
    // the transfer from the NAS waits meanwhile.
    for (;;) {
        auto next = co_await start.body->next();
        if (std::holds_alternative<HttpFailure>(next))
            co_return false; // the answer ends early: the player sees it cut short
        const auto& piece = std::get<HttpReply>(next).body;
        if (!co_await write_piece(client, serializer, response, piece))
            co_return false; // the player went away; the transfer is called off on return
        if (piece.empty())
            co_return response.keep_alive();
    }
}

} // namespace orvane
