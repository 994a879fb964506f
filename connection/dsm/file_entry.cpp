#include "connection/dsm/file_entry.hpp"

#include "connection/dsm/dsm_reply.hpp"

#include <limits>

namespace orvane {

namespace {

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
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return value->get<std::int64_t>();
}

std::string last_segment(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::optional<DsmFileEntry> read_file_entry(const nlohmann::json& value) {
    auto path = text_member(value, "path");
    if (!path)
        return std::nullopt;
    DsmFileEntry entry;
    entry.path = std::move(*path);
    entry.name = text_member(value, "name").value_or(last_segment(entry.path));
    const auto* isdir = member(value, "isdir");
    entry.isdir = isdir != nullptr && isdir->is_boolean() && isdir->get<bool>();
    if (const auto* additional = member(value, "additional"); additional != nullptr) {
        entry.size = unsigned_member(*additional, "size");
        if (const auto* time = member(*additional, "time"); time != nullptr) {
            entry.mtime = time_member(*time, "mtime");
            entry.crtime = time_member(*time, "crtime");
        }
        if (const auto* owner = member(*additional, "owner"); owner != nullptr)
            entry.owner = text_member(*owner, "user");
        entry.type = text_member(*additional, "type");
    }
    return entry;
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
