#pragma once

// The authorities a client's handshakes verify a NAS's certificate against, for a curl handle.

#include <curl/curl.h>
#include <optional>
#include <string>

namespace orvane {

// `bundle` (a file of certificates) in place of the system's authorities when given; otherwise
// the system's bundle file, when curl was built with one that exists, without the folder of the
// same certificates beside it. From one file alone curl keeps the parsed authorities for the
// later handshakes of the same multi handle, instead of reading some 140 certificates for each
// new connection (about 20 ms on the client's one thread, so a screenful of thumbnails that
// opens eight connections waited a sixth of a second).
void use_trusted_authorities(CURL* easy, const std::optional<std::string>& bundle);

} // namespace orvane
