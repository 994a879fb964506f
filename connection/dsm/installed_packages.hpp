#pragma once

// The installed-package list of the current NAS, shared by the system figures and the package
// screen's own list.

#include "connection/dsm/dsm_request.hpp"

#include <boost/asio/awaitable.hpp>

namespace orvane {

// SYNO.Core.Package list, with nothing beyond api, version and method: the package screen and
// the Dashboard read only the members every DSM sends without being asked. The caller holds
// the session lock.
boost::asio::awaitable<DsmResult> list_installed_packages(const NasSession& session);

} // namespace orvane
