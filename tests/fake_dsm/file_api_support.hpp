#pragma once

// What the fake's FileStation APIs share: the live file tree, the path parameters as DSM reads
// them, and an entry as a listing shows it.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/file_tree.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvane::fake_dsm {

namespace file_error {
inline constexpr int not_permitted = 407;
inline constexpr int no_such_file = 408;
inline constexpr int exists = 414;
inline constexpr int illegal_name = 418;
inline constexpr int no_such_task = 599;
inline constexpr int delete_failed = 900;
inline constexpr int copy_failed = 1000;
inline constexpr int move_failed = 1001;
inline constexpr int create_folder_failed = 1100;
inline constexpr int rename_failed = 1200;
inline constexpr int compress_failed = 1300;
} // namespace file_error

FileTree& file_tree(DsmState& state);

// Paths as the multi-path methods take them: a JSON array of strings, or one plain path. None
// when the parameter is missing or a JSON-looking value is no array of strings.
std::optional<std::vector<std::string>> path_list_param(const ApiCall& call,
                                                        const std::string& key);

// The members asked for under `additional`: none when the parameter is absent (no details),
// an error code when it is no JSON array of strings.
struct Details {
    std::set<std::string> members;
    bool refused = false;
};
Details details_param(const ApiCall& call);

// An entry as list, getinfo and list_share show it, with the `additional` members asked for.
nlohmann::json entry_json(const std::string& path, const FileNode& node,
                          const std::set<std::string>& details);

// A name a folder may hold: not empty, no "/", not "." or "..".
bool is_entry_name(const std::string& name);

} // namespace orvane::fake_dsm
