#pragma once

// Who may use the media proxy: only the program's own page. Every proxy address carries this
// run's random token, which the backend hands to the page alone; the request must name the
// proxy itself as its host (a name a foreign site could point at loopback is refused), and a
// request made from another site's page is refused by its Origin.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// The origin under which the shell serves the page; the only one allowed to read the answers.
inline constexpr std::string_view app_page_origin = "orvane://app";

// 256 random bits in hexadecimal, made once per run.
const std::string& proxy_access_token();

// Compared in constant time, so the token cannot be guessed byte by byte from answer times.
bool is_proxy_access_token(std::string_view candidate);

// "127.0.0.1:PORT" or "localhost:PORT" (the name in any case).
bool is_own_host(std::string_view host_header, std::uint16_t port);

// No Origin (a media element's request) or the page's own.
bool is_allowed_origin(std::string_view origin_header, bool present);

} // namespace orvane
