#pragma once

// Who the NAS is, asked by the login and by the system figures.

#include "connection/dsm/dsm_request.hpp"

#include <boost/asio/awaitable.hpp>

namespace orvane {

// SYNO.DSM.Info getinfo: model, DSM version, serial number and host name.
boost::asio::awaitable<DsmResult> get_dsm_info(const NasSession& session);

} // namespace orvane
