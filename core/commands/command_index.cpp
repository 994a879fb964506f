/*
 * Maps names to the table's own rows by view and pointer, copying neither.
 */
#include "core/commands/command_index.hpp"

#include <algorithm>

namespace orvane {

CommandIndex::CommandIndex(std::span<const CommandEntry> table) : m_table(table) {
    // Starts from a real name's length; starting from zero, the minimum would stay zero.
    m_shortest = table.empty() ? 0 : table.front().name.size();
    for (const auto& entry : table) {
        m_shortest = std::min(m_shortest, entry.name.size());
        m_longest = std::max(m_longest, entry.name.size());
        // Of two rows with the same name, the first is kept.
        m_by_name.emplace(entry.name, &entry);
    }
}

const CommandEntry* CommandIndex::find(std::string_view name) const {
    if (name.size() < m_shortest || name.size() > m_longest)
        return nullptr;
    auto found = m_by_name.find(name);
    return found == m_by_name.end() ? nullptr : found->second;
}

} // namespace orvane
