#pragma once

// The relaying routes: the NAS's answer passed on to the page's player.

#include "connection/dsm/proxy_target.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/string_body.hpp>

namespace orvane {

using ProxyRequest = boost::beast::http::request<boost::beast::http::string_body>;

// A whole answer, its payload fields set (the body left out for a HEAD, the length kept); whether
// the connection may serve another request.
boost::asio::awaitable<bool>
send_whole_answer(boost::beast::tcp_stream& client, const ProxyRequest& request,
                  boost::beast::http::response<boost::beast::http::string_body>& response);

// The relays answer whether the connection may serve another request.

// A whole file piece by piece, at the pace the player reads it; a Range is passed on. The NAS's
// refusal, which comes as 200 with its error envelope, is answered with an error status.
boost::asio::awaitable<bool> relay_stream(boost::beast::tcp_stream& client,
                                          const ProxyRequest& request, ProxyTarget target);

// A thumbnail, read whole (it is small) within 5 seconds; a refusal is no thumbnail.
boost::asio::awaitable<bool> relay_thumb(boost::beast::tcp_stream& client,
                                         const ProxyRequest& request, ProxyTarget target);

// A photo library thumbnail of the target's current login, at most 8 fetched at once; a failure
// is an error status that neither the web view nor the proxy keeps.
boost::asio::awaitable<bool> relay_photo_thumb(boost::beast::tcp_stream& client,
                                               const ProxyRequest& request, ProxyTarget target);

// Photo thumbnail fetches holding one of the 8 places now; for tests.
std::size_t photo_thumb_fetches_under_way();

} // namespace orvane
