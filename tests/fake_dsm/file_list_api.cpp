// SYNO.FileStation.List: list_share (the shared folders), list (one page of a folder) and
// getinfo (details of given paths). `offset` and `limit` page the entries (limit 0: all of
// them); `sort_by` is name, size, user, type, mtime, crtime, atime or ctime and
// `sort_direction` asc or desc; `filetype` file or dir keeps only those. `additional` must be
// a JSON array of member names (120 otherwise). `total` is the whole folder's count.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/file_api_support.hpp"
#include "tests/fake_dsm/paging.hpp"

#include <algorithm>
#include <functional>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// One candidate for a listing. `node` points into the file tree and is not owned, so the tree must
// not change while a list of these is in use; the handlers here hold the tree as const.
struct Listed {
    std::string path;
    const FileNode* node;
};

// Works byte by byte, so it is no full Unicode case folding. The unsigned char step keeps tolower
// away from negative values, for which it is undefined.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Lower case, so that ".JPG" and ".jpg" sort as the same type. Without a dot the result is empty,
// which sorts first in ascending order.
std::string extension_of(const std::string& path) {
    auto dot = path.find_last_of('.');
    return dot == std::string::npos ? "" : lower(path.substr(dot + 1));
}

// Orders two entries by the sort field; ties go by name.
std::optional<std::function<bool(const Listed&, const Listed&)>>
ordering(const std::string& sort_by, bool descending) {
    using Key = std::function<int(const Listed&, const Listed&)>;
    // A three-way result (-1, 0 or 1) built from < alone, so one helper serves numbers and texts,
    // and a tie can be told from "greater".
    auto compare = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    auto name = [&](const Listed& a, const Listed& b) {
        return compare(lower(a.path), lower(b.path));
    };
    Key key;
    // An unknown field gives none, which the caller turns into an error. `atime` and `ctime` sort
    // by `mtime` because the node's `mtime` is also what an entry shows for them.
    if (sort_by == "name")
        key = name;
    else if (sort_by == "size")
        key = [=](auto& a, auto& b) { return compare(a.node->size, b.node->size); };
    else if (sort_by == "user")
        key = [=](auto& a, auto& b) { return compare(a.node->owner, b.node->owner); };
    else if (sort_by == "type")
        key = [=](auto& a, auto& b) { return compare(extension_of(a.path), extension_of(b.path)); };
    else if (sort_by == "mtime" || sort_by == "atime" || sort_by == "ctime")
        key = [=](auto& a, auto& b) { return compare(a.node->mtime, b.node->mtime); };
    else if (sort_by == "crtime")
        key = [=](auto& a, auto& b) { return compare(a.node->crtime, b.node->crtime); };
    else
        return std::nullopt;
    // Descending flips the sign after the tie is settled, so ties turn around too: "a" and "b" of
    // equal size come as b, a. A full tie gives false in both directions, which the sort requires
    // of its comparison.
    return [=](const Listed& a, const Listed& b) {
        int order = key(a, b);
        if (order == 0)
            order = name(a, b);
        return descending ? order > 0 : order < 0;
    };
}

// Sorts and pages `entries` as the call asks; an error code for a bad page or sort.
std::variant<json, int> sorted_page(const ApiCall& call, std::vector<Listed> entries,
                                    const std::set<std::string>& details) {
    // Page and sort are both checked before any work, so a bad value is refused even for an empty
    // folder. The entries come by value and are sorted in place, which leaves the tree's own order
    // alone.
    auto page = requested_page(call);
    if (!page)
        return dsm_error::invalid_parameter;
    auto direction = call.text("sort_direction").value_or("asc");
    auto order = ordering(call.text("sort_by").value_or("name"), direction == "desc");
    if (!order || (direction != "asc" && direction != "desc"))
        return dsm_error::invalid_parameter;
    // Names that differ only in case compare as equal; a stable sort keeps those in the order they
    // came in.
    std::stable_sort(entries.begin(), entries.end(), *order);
    json listed = json::array();
    // The page runs from `offset` up to `end`. With 45 entries, offset 40 and limit 20, `end` is
    // min(45, 60) = 45 and five entries are listed. An offset past the last entry skips the loop
    // and gives an empty page, not an error.
    std::size_t end = entries.size();
    if (page->limit && *page->limit > 0)
        end = std::min(end, page->offset + *page->limit);
    for (std::size_t i = page->offset; i < end; ++i)
        listed.push_back(entry_json(entries[i].path, *entries[i].node, details));
    return listed;
}

// Shared folders are the direct children of the root, so this is a listing of "/" with its own
// reply member.
json list_share(ApiCall& call) {
    auto details = details_param(call);
    if (details.refused)
        return dsm_failure(dsm_error::invalid_parameter);
    const FileTree& tree = file_tree(call.state);
    std::vector<Listed> shares;
    for (const auto& [name, node] : *tree.children("/"))
        shares.push_back({join_path("/", name), &node});
    // Taken before the vector is moved away and before paging, so a page of 10 out of 35 shares
    // still reports 35.
    auto total = shares.size();
    auto page = sorted_page(call, std::move(shares), details.members);
    if (auto* code = std::get_if<int>(&page))
        return dsm_failure(*code);
    // The page is parsed a second time for its offset. That is sound only after the error check
    // above, since a bad page has already returned there.
    return dsm_success({{"offset", requested_page(call)->offset},
                        {"shares", std::move(std::get<json>(page))},
                        {"total", total}});
}

json list(ApiCall& call) {
    auto folder = call.text("folder_path");
    if (!folder)
        return dsm_failure(dsm_error::missing_argument);
    auto details = details_param(call);
    if (details.refused)
        return dsm_failure(dsm_error::invalid_parameter);
    const FileTree& tree = file_tree(call.state);
    const FileNode* node = tree.find(*folder);
    const auto* entries = tree.children(*folder);
    // A path to a file is answered like a missing one: only a folder can be listed.
    if (node == nullptr || !node->isdir || entries == nullptr)
        return dsm_failure(file_error::no_such_file);
    if (node->unreadable)
        return dsm_failure(dsm_error::no_permission);
    auto filetype = call.text("filetype").value_or("all");
    std::vector<Listed> listed;
    listed.reserve(entries->size());
    for (const auto& [name, entry] : *entries) {
        // Only the exact words file and dir filter; with any other value each entry is kept.
        if ((filetype == "file" && entry.isdir) || (filetype == "dir" && !entry.isdir))
            continue;
        listed.push_back({join_path(*folder, name), &entry});
    }
    // Counted after the filter and before paging: a folder with 3 folders and 7 files reports 3
    // for filetype dir, whatever the limit.
    auto total = listed.size();
    auto page = sorted_page(call, std::move(listed), details.members);
    if (auto* code = std::get_if<int>(&page))
        return dsm_failure(*code);
    auto offset = requested_page(call)->offset;
    return dsm_success(
        {{"files", std::move(std::get<json>(page))}, {"offset", offset}, {"total", total}});
}

json getinfo(ApiCall& call) {
    auto paths = path_list_param(call, "path");
    // None can mean a missing parameter or a malformed array; looking for the key tells the two
    // apart.
    if (!paths)
        return dsm_failure(call.params.contains("path") ? dsm_error::invalid_parameter
                                                        : dsm_error::missing_argument);
    auto details = details_param(call);
    if (details.refused)
        return dsm_failure(dsm_error::invalid_parameter);
    const FileTree& tree = file_tree(call.state);
    json files = json::array();
    for (const auto& path : *paths) {
        // A missing path does not fail the call. It gets an item with its error code in its place,
        // so the answer has one item for each path, in the order asked.
        if (const FileNode* node = tree.find(path))
            files.push_back(entry_json(path, *node, details.members));
        else
            files.push_back({{"code", file_error::no_such_file}, {"path", path}});
    }
    return dsm_success({{"files", std::move(files)}});
}

json file_list(ApiCall& call) {
    if (call.method == "list_share")
        return list_share(call);
    if (call.method == "list")
        return list(call);
    if (call.method == "getinfo")
        return getinfo(call);
    return dsm_failure(dsm_error::no_such_method);
}

} // namespace

void register_file_list_api(ApiTable& table) {
    table.add({.name = "SYNO.FileStation.List",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 2,
               .handler = file_list});
}

} // namespace orvane::fake_dsm
