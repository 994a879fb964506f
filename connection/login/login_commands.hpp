#pragma once

// The commands that log the program in to a NAS and out again.

#include "connection/dsm/nas_session.hpp"
#include "connection/dsm/proxy_target.hpp"
#include "connection/login/login_request.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>

namespace orvane {

boost::asio::awaitable<CommandResult> nas_login(SessionSlot session, ProxyTargetSlot proxy_target,
                                                LoginRequest request);
boost::asio::awaitable<CommandResult> nas_logout(SessionSlot session, ProxyTargetSlot proxy_target);

} // namespace orvane
