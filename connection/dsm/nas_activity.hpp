#pragma once

// What holds the NAS now. Commands that talk to the NAS take the session one at a time, and a
// few keep it for minutes (a package install); such a command describes itself here while it
// holds the session, so that the page can tell the user why the others wait instead of letting
// them seem to hang. The record has a lock of its own, held only to read or write it.

#include "connection/dsm/nas_session.hpp"
#include "core/base/async_lock.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <optional>
#include <string>

namespace orvane {

struct NasActivity {
    std::string command;             // "package_install"
    std::string subject;             // what it works on: a package id
    std::string stage;               // the command's own step ("downloading")
    int step = 0;                    // for repeated steps: which one (a download check), and
    int steps = 0;                   // at most how many
    std::optional<double> percent{}; // as the NAS gave it, 0 to 100
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
};

using ActivitySlot = Slot<std::optional<NasActivity>>;

// nas_activity: {"holder": the record or null, "waiting": commands queued for the session}.
// It takes neither the session nor the NAS, so it answers at once, logged in or not.
boost::asio::awaitable<CommandResult> nas_activity(SessionSlot session, ActivitySlot activity);

CommandValue activity_answer(const std::optional<NasActivity>& holder, std::size_t waiting,
                             std::chrono::steady_clock::time_point now);

} // namespace orvane
