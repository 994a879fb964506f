#pragma once

// The frame of the commands here that send one request: take the session in arrival order,
// refuse without one (nothing is sent), send, and answer the NAS's reply as it came, refusals
// included, or the request layer's error text unchanged.

#include "connection/dsm/dsm_request.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <string>
#include <string_view>

namespace orvane {

boost::asio::awaitable<CommandResult> answer_one_request(SessionSlot session, HttpMethod method,
                                                         DsmParams params);

// A value as the NAS reads a JSON string parameter: in double quotes, with quotes, backslashes
// and control characters escaped, so that no value can end the string early or add members.
// Bytes that are not UTF-8 are replaced.
std::string json_text(std::string_view value);

} // namespace orvane
