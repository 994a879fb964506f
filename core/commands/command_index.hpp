#pragma once

// A command table's lookup by name, and the dispatcher through which every page call enters.
// Handlers are plain functions; the table adapts each to the page's JSON arguments.

#include "core/commands/command_entry.hpp"
#include "platform/shell/shell.hpp"

#include <cstddef>
#include <span>
#include <string_view>
#include <unordered_map>

namespace orvane {

class CommandIndex {
  public:
    // `table` must outlive the index.
    explicit CommandIndex(std::span<const CommandEntry> table);

    // Exact, byte-wise lookup; nullptr when no command has that name.
    const CommandEntry* find(std::string_view name) const;
    std::span<const CommandEntry> table() const { return m_table; }

  private:
    std::span<const CommandEntry> m_table;
    // Names outside these lengths are refused before the lookup.
    std::size_t m_shortest = 0;
    std::size_t m_longest = 0;
    std::unordered_map<std::string_view, const CommandEntry*> m_by_name;
};

// Starts one call of the given command: an asynchronous one as a task on the worker pool, a
// synchronous one to completion here. The call's reply is answered exactly once.
void run_command(const CommandEntry& entry, platform::PageCall& call, const SharedState& state);

// Takes one page call. False when the name is not a command: the call is left unanswered for
// the shell to refuse. True when it will be answered exactly once: an asynchronous command
// later from a worker thread, a synchronous one before this returns. `state` is what handlers
// take their slots from; nothing the page sends can stand in for it.
bool dispatch_command(const CommandIndex& commands, platform::PageCall& call,
                      const SharedState& state);

} // namespace orvane
