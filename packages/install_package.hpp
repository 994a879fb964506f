#pragma once

// Installing one catalogue package: the three steps, holding the session from the first to
// the last so that no other request comes between them, with a console line at each stage and
// the install's progress in the activity record for the page.

#include "connection/dsm/nas_activity.hpp"
#include "connection/dsm/nas_session.hpp"
#include "core/commands/command_result.hpp"
#include "packages/install_steps.hpp"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <functional>
#include <string_view>

namespace orvane {

struct InstallPacing {
    // Waited before each download check, the first included.
    std::chrono::milliseconds wait_before_check = std::chrono::seconds(3);
    int most_checks = 40;
    // Where the install's diagnostic lines go (standard error in the program).
    std::function<void(std::string_view)> console;
};

// The NAS's reply to step 3 (a refusal included), or an error text: "Not connected", the
// request layer's text for a step 1 or step 3 that could not be sent, "Install failed: no
// taskid returned. Response: ..." or "Download timed out or failed: no filename returned".
boost::asio::awaitable<CommandResult> install_package(SessionSlot session, ActivitySlot activity,
                                                      InstallRequest request,
                                                      InstallPacing pacing = {});

} // namespace orvane
