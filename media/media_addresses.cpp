/*
 * Joins a thumbnail address as text; no request is sent here.
 */
#include "media/media_addresses.hpp"

#include "connection/dsm/dsm_request.hpp"
#include "core/base/percent_codec.hpp"

namespace orvane {

std::string media_thumbnail_url(const NasSession& session, const std::string& path,
                                const std::string& size) {
    // Encoding keeps a '&' in a path from starting another parameter; without a session id, `_sid`
    // stays empty.
    return dsm_base_url(session) + "/entry.cgi?api=SYNO.FileStation.Thumb&version=2&method=get" +
           "&path=" + percent_encode(path) + "&size=" + percent_encode(size) +
           "&_sid=" + session.sid.value_or("");
}

} // namespace orvane
