#pragma once

// The figures behind the Dashboard and the Resource Monitor, read in one pass under the
// session lock.

#include "connection/dsm/dsm_request.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <nlohmann/json.hpp>

namespace orvane {

// The four replies, each whole or null when its request failed.
struct SystemReplies {
    nlohmann::json dsm;
    nlohmann::json utilization;
    nlohmann::json storage;
    nlohmann::json packages;
};

// Sends the four requests one after another on `session`; a failed one does not stop the
// rest. The caller holds the session lock.
boost::asio::awaitable<SystemReplies> read_system_replies(const NasSession& session);

// {"dsm", "packages", "storage", "utilization"}: each reply's `data` member, or null.
nlohmann::json system_info_answer(SystemReplies replies);

} // namespace orvane
