#pragma once

#include "connection/dsm/form_encoding.hpp"
#include "connection/dsm/nas_session.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>

namespace orvane {

// What every file command that asks the NAS one thing does: it takes the session lock, answers
// "Not connected" without a session, sends the parameters as a GET to entry.cgi and answers
// the NAS's reply as it came, a refusal by the NAS (`success` false) included. The lock is
// held until the reply is in.
boost::asio::awaitable<CommandResult> send_file_request(SessionSlot session, DsmParams params);

} // namespace orvane
