#include "connection/dsm/download_address.hpp"

#include "connection/dsm/dsm_request.hpp"
#include "core/base/percent_codec.hpp"

namespace orvane {

std::string build_download_url(const NasSession& session, std::string_view path) {
    // A session id is letters and digits; encoding it anyway keeps an odd one from adding
    // parameters of its own.
    return dsm_base_url(session) +
           "/entry.cgi?api=SYNO.FileStation.Download&version=2&method=download&path=" +
           percent_encode(std::string(path)) + "&_sid=" + percent_encode(session.sid.value_or(""));
}

} // namespace orvane
