/*
 * Turns listing items into typed records, tolerating missing or mistyped details. Only a text path
 * is required; the other fields fall back to a default or stay empty. One template serves both
 * overloads: the constness of the JSON it receives decides whether texts are copied or moved out.
 * file_entries reads through const items, so the reply stays intact, and skips unreadable ones.
 */
#include "connection/dsm/file_entry.hpp"

#include "connection/dsm/dsm_reply.hpp"

#include <limits>
#include <type_traits>
#include <utility>

namespace orvane {

namespace {

// Fractions such as 12.0 count as absent, and so does a negative number, which the cast would
// otherwise turn into a huge size.
std::optional<std::uint64_t> unsigned_member(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    if (value == nullptr || !value->is_number_integer())
        return std::nullopt;
    if (value->is_number_unsigned())
        return value->get<std::uint64_t>();
    auto number = value->get<std::int64_t>();
    if (number < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(number);
}

std::optional<std::int64_t> time_member(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    if (value == nullptr || !value->is_number_integer())
        return std::nullopt;
    // An unsigned value above the signed maximum would wrap to a negative time, so it is dropped.
    // Negative times, before 1970, are kept.
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return value->get<std::int64_t>();
}

// "/share/folder/name" gives "name", a path without a slash comes back whole, and one ending in a
// slash gives an empty name.
std::string last_segment(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A text member, moved out when the caller gave the entry up (a large listing would otherwise
// copy every path and name once more).
template <class Json> std::optional<std::string> take_text(Json& value, std::string_view key) {
    if (!value.is_object())
        return std::nullopt;
    auto found = value.find(key);
    if (found == value.end() || !found->is_string())
        return std::nullopt;
    // Const JSON can only be copied from. Otherwise the string is moved out of the node, so each
    // key can be taken just once.
    if constexpr (std::is_const_v<Json>)
        return found->template get<std::string>();
    else
        return std::move(found->template get_ref<std::string&>());
}

template <class Json> std::optional<DsmFileEntry> read_entry(Json& value) {
    auto path = take_text(value, "path");
    if (!path)
        return std::nullopt;
    DsmFileEntry entry;
    entry.path = std::move(*path);
    if (auto name = take_text(value, "name"))
        entry.name = std::move(*name);
    else
        entry.name = last_segment(entry.path);
    const auto* isdir = member(value, "isdir");
    entry.isdir = isdir != nullptr && isdir->is_boolean() && isdir->template get<bool>();
    if (value.is_object())
        if (auto additional = value.find("additional"); additional != value.end()) {
            entry.size = unsigned_member(*additional, "size");
            if (const auto* time = member(*additional, "time"); time != nullptr) {
                entry.mtime = time_member(*time, "mtime");
                entry.crtime = time_member(*time, "crtime");
            }
            // Looked up with find instead of member, because member returns a pointer to const and
            // the user name could then only be copied. The object check comes first since find on
            // other JSON types yields end().
            if (additional->is_object())
                if (auto owner = additional->find("owner"); owner != additional->end())
                    entry.owner = take_text(*owner, "user");
            entry.type = take_text(*additional, "type");
        }
    return entry;
}

} // namespace

std::optional<DsmFileEntry> read_file_entry(const nlohmann::json& value) {
    return read_entry(value);
}

// Inside the function the named parameter is a non-const lvalue, so the template picks the moving
// branch; the overload above deduces const and copies.
std::optional<DsmFileEntry> read_file_entry(nlohmann::json&& value) {
    return read_entry(value);
}

std::vector<DsmFileEntry> file_entries(const nlohmann::json& reply, std::string_view list) {
    std::vector<DsmFileEntry> entries;
    const auto* data = member(reply, "data");
    const auto* items = data != nullptr ? member(*data, list) : nullptr;
    if (items == nullptr || !items->is_array())
        return entries;
    entries.reserve(items->size());
    for (const auto& item : *items)
        if (auto entry = read_file_entry(item))
            entries.push_back(std::move(*entry));
    return entries;
}

} // namespace orvane
