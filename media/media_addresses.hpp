#pragma once

// The NAS thumbnail address of a file for the media screens (the download address is the
// request layer's build_download_url). They carry the session id: they go to the
// page's own player or the system's browser only, never into a log or an error text.

#include "connection/dsm/nas_session.hpp"

#include <string>

namespace orvane {

// FileStation's thumbnail of one file at the size named ("medium" and the like).
std::string media_thumbnail_url(const NasSession& session, const std::string& path,
                                const std::string& size);

} // namespace orvane
