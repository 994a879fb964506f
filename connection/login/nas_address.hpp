#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// Where a login goes: host as typed, port and scheme.
struct NasEndpoint {
    std::string host;
    std::uint16_t port = 0;
    bool use_https = true;
};

// "[scheme://]host[:port][/...]": the scheme's letter case is ignored (https when none),
// trailing slashes are dropped, and a port that is no plain decimal number up to 65535 gives the
// scheme's default (5001 for https, 5000 for http). Never fails.
NasEndpoint parse_nas_address(std::string_view address);

// Whether the address names its scheme, written exactly "https://" or "http://".
bool names_scheme_explicitly(std::string_view trimmed_address);

} // namespace orvane
