#pragma once

// One entry of a FileStation listing (`data.files` of list and getinfo, `data.shares` of
// list_share) as this program reads it. Everything else the NAS writes stays in the reply,
// which commands hand on untouched; this record is for code that works on the entries itself.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct DsmFileEntry {
    std::string path; // "/share/folder/name"
    std::string name; // the last segment of the path
    bool isdir = false;
    // From `additional`; absent when the NAS did not give them (never read as 0).
    std::optional<std::uint64_t> size{};
    std::optional<std::int64_t> mtime{}; // seconds since 1970
    std::optional<std::int64_t> crtime{};
    std::optional<std::string> owner{}; // the owner's user name
    std::optional<std::string> type{};  // as the NAS names it
};

// The entry, or none when `value` is no object with a text `path`. A missing `name` is the
// path's last segment; a missing or non-boolean `isdir` is false.
std::optional<DsmFileEntry> read_file_entry(const nlohmann::json& value);
// The same, moving the texts out of `value`, which is left holding empty texts.
std::optional<DsmFileEntry> read_file_entry(nlohmann::json&& value);

// The readable entries of `data.<list>` ("files" or "shares") of a reply, in order; none
// when the reply holds no such list.
std::vector<DsmFileEntry> file_entries(const nlohmann::json& reply, std::string_view list);

} // namespace orvane
