/*
 * Builds two texts from HTTP results: a reply's body inlined as base64, and a status number with
 * its reason phrase.
 */
#include "media/data_url.hpp"

#include "connection/store/base64.hpp"

#include <algorithm>
#include <boost/beast/http/message.hpp>

namespace orvane {

std::string data_url(const HttpReply& reply, std::string_view fallback) {
    const auto& type = reply.content_type;
    bool printable = std::all_of(type.begin(), type.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte <= 0x7e);
    });
    // An empty type passes the all_of check, so it needs its own test to reach `fallback`.
    std::string media_type = type.empty() || !printable ? std::string(fallback) : type;
    return "data:" + media_type + ";base64," + encode_base64(reply.body);
}

std::string status_words(long status) {
    namespace http = boost::beast::http;
    auto code = http::int_to_status(static_cast<unsigned>(status));
    // Beast may name these three unregistered codes too; 499 gives "499 <unknown status code>".
    bool registered =
        code != http::status::unknown && status != 444 && status != 499 && status != 599;
    return std::to_string(status) + " " +
           (registered ? std::string(http::obsolete_reason(code)) : "<unknown status code>");
}

} // namespace orvane
