#pragma once

// The NAS addresses of an item's thumbnail and of a download of items, for the current session.
// Both carry the session id.

#include "connection/dsm/nas_session.hpp"
#include "core/base/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// "sm", "m" or "xl" as given (exactly, case included); anything else, or none, is "m".
std::string normalize_thumbnail_size(const std::optional<std::string>& size);

// ".../webapi/entry.cgi" of the session as a URL parser writes it: the host in lower case (an
// international name in its ASCII form, an IPv6 address in brackets) and the scheme's default
// port left out. Fails with the parser's reason when the host is none a URL can hold.
Result<std::string> photo_entry_address(const NasSession& session);

struct ThumbnailAddress {
    std::int64_t id = 0;
    std::string cache_key;
    std::string size; // normalised
    bool shared = false;
    std::optional<std::string> passphrase{};
};

Result<std::string> build_photo_thumbnail_url(const NasSession& session,
                                              const ThumbnailAddress& thumbnail);
Result<std::string> build_photo_download_url(const NasSession& session,
                                             const std::vector<std::int64_t>& ids, bool shared,
                                             const std::optional<std::string>& passphrase = {});

} // namespace orvane
