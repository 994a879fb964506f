/*
 * Tells DSM's error envelope from real content and turns its code into an HTTP status with a short
 * text. The media type is checked first and the body searched for a code only if the type fits;
 * when either step finds nothing, there is no answer and the reply counts as content.
 */
#include "media/proxy/nas_refusal.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace orvane {

namespace http = boost::beast::http;

namespace {

// Drops parameters and surrounding blanks and lowers the case: " Application/JSON ; charset=utf-8"
// becomes "application/json". Without a semicolon the whole text is taken.
std::string lowered_media_type(std::string_view content_type) {
    auto type = content_type.substr(0, content_type.find(';'));
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t'))
        type.remove_prefix(1);
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.remove_suffix(1);
    std::string lowered(type);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

} // namespace

// An empty or missing type matches none of these and so counts as content.
bool may_be_refusal(std::string_view content_type) {
    constexpr std::array<std::string_view, 3> envelope_types{"application/json", "text/json",
                                                             "text/plain"};
    auto type = lowered_media_type(content_type);
    return std::find(envelope_types.begin(), envelope_types.end(), type) != envelope_types.end();
}

// The code is kept in the text for diagnosis: 408 gives status 404 and "The NAS has no such file
// (error 408)". Codes not listed become 502.
RefusalAnswer refusal_answer_for(std::int64_t code) {
    auto code_text = " (error " + std::to_string(code) + ")";
    switch (code) {
    case 408: // FileStation: no such file or folder
        return {http::status::not_found, "The NAS has no such file" + code_text};
    case 105: // no permission
    case 407: // FileStation: operation not permitted
        return {http::status::forbidden, "The NAS refused access to the file" + code_text};
    case 106: // the session timed out
    case 107: // the session was ended by another login
    case 119: // the session id is unknown
        return {http::status::unauthorized, "The NAS session has ended" + code_text};
    default:
        return {http::status::bad_gateway, "The NAS refused the file" + code_text};
    }
}

std::optional<RefusalAnswer> refusal_answer(std::string_view content_type, std::string_view body) {
    if (!may_be_refusal(content_type))
        return std::nullopt;
    auto code = refusal_code(body);
    if (!code)
        return std::nullopt;
    return refusal_answer_for(*code);
}

} // namespace orvane
