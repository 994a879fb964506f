#pragma once

// The fixed table of the program's commands and the dispatcher through which every page call
// enters. Handlers are plain functions; the table adapts each to the page's JSON arguments.

#include "core/app_state.hpp"
#include "platform/shell.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace orvane {

enum class CommandKind {
    // Runs as a task of its own on the worker pool; the dispatcher returns at once.
    asynchronous,
    // Runs to completion on the calling (main) thread, one after another.
    synchronous,
};

struct CommandEntry;

// What the table says about one command.
struct CommandInfo {
    std::string_view name;
    CommandKind kind;
    std::span<const std::string_view> keys; // the argument keys, in the handler's order
};

inline constexpr std::size_t shortest_command_name = 8;
inline constexpr std::size_t longest_command_name = 25;

std::span<const CommandEntry> command_table();
CommandInfo describe(const CommandEntry& entry);

// Exact, byte-wise lookup; nullptr when no command has that name.
const CommandEntry* find_command(std::string_view name);

// Takes one page call. False when the name is not a command: the call is left unanswered for
// the shell to refuse. True when it will be answered exactly once: an asynchronous command
// later from a worker thread, a synchronous one before this returns. `state` is what handlers
// that need the shared state receive; nothing the page sends can stand in for it.
bool dispatch_command(platform::PageCall& call, const AppState& state);

} // namespace orvane
