#pragma once

// Starting and stopping one container, for docker_start, docker_stop and docker_restart. The
// caller holds the session lock.

#include "connection/dsm/dsm_request.hpp"

#include <boost/asio/awaitable.hpp>
#include <string>

namespace orvane {

boost::asio::awaitable<DsmResult> start_container(const NasSession& session, std::string name);
boost::asio::awaitable<DsmResult> stop_container(const NasSession& session, std::string name);

// Whether the NAS confirmed a stop: its `success` is the JSON boolean true, nothing else.
bool stop_confirmed(const DsmReply& stop_reply);

// The error of a restart whose stop the NAS did not confirm: "Failed to stop container: " and
// the stop reply as compact JSON.
std::string failed_stop_text(const DsmReply& stop_reply);

} // namespace orvane
