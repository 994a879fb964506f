/*
 * Joins the modules' command arrays into one constant array and lets the compiler refuse the build
 * when a required name is absent, two names are equal, or a handler wants a slot outside
 * provided_slots. The span and the index handed out both rest on that array, so an entry found by
 * name is the same object as the one met when walking the table.
 */
#include "app/command_table.hpp"

#include "app/app_state.hpp"
#include "app/required_commands.hpp"
#include "connection/discovery/discovery_table.hpp"
#include "connection/dsm/dsm_table.hpp"
#include "connection/login/login_table.hpp"
#include "connection/store/store_table.hpp"
#include "files/files_table.hpp"
#include "media/media_table.hpp"
#include "monitor/monitor_table.hpp"
#include "packages/packages_table.hpp"
#include "photos/photos_table.hpp"
#include "users/users_table.hpp"

#include <algorithm>
#include <array>

namespace orvane {

namespace {

// The sizes are deduced from the arrays, so a module's table can grow without a count being
// changed here. `next` is the write offset: after tables of 3 and 2 entries it stands at 5, where
// the third begins.
template <std::size_t... Sizes>
consteval std::array<CommandEntry, (Sizes + ...)>
join(const std::array<CommandEntry, Sizes>&... tables) {
    std::array<CommandEntry, (Sizes + ...)> joined{};
    std::size_t next = 0;
    ((std::copy(tables.begin(), tables.end(), joined.begin() + next), next += Sizes), ...);
    return joined;
}

// Every command the page can call. The order has no effect on lookup.
constexpr auto commands =
    join(dsm_commands, discovery_commands, login_commands, store_commands, monitor_commands,
         files_commands, media_commands, photos_commands, users_commands, packages_commands);

consteval bool every_required_command_is_present() {
    for (std::string_view required : required_commands) {
        if (std::none_of(commands.begin(), commands.end(),
                         [&](const CommandEntry& entry) { return entry.name == required; }))
            return false;
    }
    return true;
}
static_assert(every_required_command_is_present(), "a command the page is built on is missing");

// Compares each pair once. The match is exact, so names that differ only in case count as two.
consteval bool names_are_unique() {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        for (std::size_t j = i + 1; j < commands.size(); ++j) {
            if (commands[i].name == commands[j].name)
                return false;
        }
    }
    return true;
}
static_assert(names_are_unique(), "two commands share a name");

consteval bool every_slot_is_provided() {
    for (const auto& entry : commands) {
        for (SlotId wanted : entry.required_slots()) {
            if (std::find(provided_slots.begin(), provided_slots.end(), wanted) ==
                provided_slots.end())
                return false;
        }
    }
    return true;
}
static_assert(every_slot_is_provided(), "a handler takes a slot the program does not hold");

} // namespace

std::span<const CommandEntry> command_table() {
    return commands;
}

// Built on the first call; the language makes that initialisation thread-safe, and later calls
// return the same object.
const CommandIndex& command_index() {
    static const CommandIndex index(commands);
    return index;
}

} // namespace orvane
