/*
 * Reads fields out of the NAS's reply for the relays and writes the answers that are held whole in
 * memory. The content type goes through the header lookup first and is then checked byte by byte,
 * so control bytes and non-ASCII text give way to the fallback.
 */
#include "media/proxy/relay_common.hpp"

#include "media/proxy/relay.hpp"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/write.hpp>
#include <cctype>

namespace orvane {

std::optional<std::string> header_of(const HttpReply& head, std::string_view name) {
    for (const auto& header : head.headers) {
        if (std::equal(header.name.begin(), header.name.end(), name.begin(), name.end(),
                       [](char a, char b) {
                           // std::tolower is undefined for negative values, which a char above
                           // 0x7f may be, hence the cast.
                           return std::tolower(static_cast<unsigned char>(a)) ==
                                  std::tolower(static_cast<unsigned char>(b));
                       }))
            return header.value;
    }
    return std::nullopt;
}

std::string relayed_content_type(const HttpReply& head, std::string_view fallback) {
    auto value = header_of(head, "content-type");
    if (!value && head.content_type.empty())
        return std::string(fallback);
    // A header that is present but empty counts as printable and comes back empty, not as the
    // fallback.
    const std::string& text = value ? *value : head.content_type;
    bool printable = std::all_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte <= 0x7e);
    });
    return printable ? text : std::string(fallback);
}

boost::asio::awaitable<bool>
send_whole_answer(boost::beast::tcp_stream& client, const ProxyRequest& request,
                  boost::beast::http::response<boost::beast::http::string_body>& response) {
    // Must run before the body is cleared, since it takes Content-Length from the body's size.
    response.prepare_payload();
    if (request.method() == boost::beast::http::verb::head)
        response.body().clear(); // the length stays that of the GET answer
    auto [error, written] = co_await boost::beast::http::async_write(
        client, response, boost::asio::as_tuple(boost::asio::use_awaitable));
    co_return !error && response.keep_alive();
}

} // namespace orvane
