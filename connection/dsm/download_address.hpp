#pragma once

// The NAS's own download address of a file, for the session that the caller holds.

#include "connection/dsm/nas_session.hpp"

#include <string>
#include <string_view>

namespace orvane {

// "{scheme}://{host}:{port}/webapi/entry.cgi?api=SYNO.FileStation.Download&version=2&
// method=download&path={path}&_sid={sid}", the path percent-encoded ("/" as "%2F") so that any
// character reaches the NAS as it is. The session id in it is a credential on its own: the
// address goes only to the user's own web view or to this program's clients, never to the
// clipboard, a log or another service. Sends nothing.
std::string build_download_url(const NasSession& session, std::string_view path);

} // namespace orvane
