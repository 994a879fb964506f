#pragma once

// The installed-package list of the current NAS, shared by the system figures and the package
// screen's own list.

#include "connection/dsm/dsm_request.hpp"

#include <boost/asio/awaitable.hpp>
#include <string>

namespace orvane {

// SYNO.Core.Package list. With `additional` empty, nothing beyond api, version and method: the
// Dashboard reads only the members every DSM sends without being asked. The package screen
// asks for the members it reads (running state, whether a package may be started or removed,
// its folder), which DSM sends only when the request names them: `additional` is then the
// JSON list of their names. The caller holds the session lock.
boost::asio::awaitable<DsmResult> list_installed_packages(const NasSession& session,
                                                          std::string additional = {});

} // namespace orvane
