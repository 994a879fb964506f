#pragma once

// DSM answers a download it refuses (no such file, no permission, a session that has ended)
// with HTTP 200 and its small JSON error envelope in place of the file. Relayed as it came, a
// player would take the envelope for the start of a film and fail without a reason; the
// relays answer it with an error status instead.

#include "connection/dsm/nas_download.hpp"

// Boost 1.81's status header does not compile on its own; the message header does.
#include <boost/beast/http/message.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The most of a reply held back to tell a refusal from content: no envelope is longer.
inline constexpr std::size_t refusal_peek_bytes = largest_refusal_body;

// Whether a reply of this Content-Type may be the envelope: DSM labels it JSON, or plain text
// on older firmware. Any other type is content and is never held back.
bool may_be_refusal(std::string_view content_type);

struct RefusalAnswer {
    boost::beast::http::status status;
    std::string body; // plain text for the player's error
};

// The status that tells the page why: the file is missing, access was refused, the session
// has ended, or the NAS failed otherwise.
RefusalAnswer refusal_answer_for(std::int64_t code);

// The answer for a whole reply `body` of `content_type` when it is DSM's error envelope; none
// for anything else, which is relayed unchanged.
std::optional<RefusalAnswer> refusal_answer(std::string_view content_type, std::string_view body);

} // namespace orvane
