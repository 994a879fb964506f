#pragma once

// The two request frames of the user administration commands. Both take the session lock,
// answer "Not connected" without sending anything when there is no session, and keep the lock
// until the reply is in.

#include "connection/dsm/dsm_request.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace orvane {

// One request to entry.cgi, its reply answered as the NAS sent it, refusals included.
boost::asio::awaitable<CommandResult> answer_nas_request(SessionSlot session, HttpMethod method,
                                                         DsmParams params);

using CompoundRequests = Result<std::vector<nlohmann::json>>;

// One compound request of what `build` gives, its reply handed to `reduce` under the lock.
// `build` runs once the session is known, so that an argument it refuses is refused only when
// there is a NAS to send to.
boost::asio::awaitable<CommandResult>
answer_compound_request(SessionSlot session, std::function<CompoundRequests()> build,
                        std::function<nlohmann::json(const nlohmann::json&)> reduce);

} // namespace orvane
