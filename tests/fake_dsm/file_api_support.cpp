/*
 * Turns the raw parameters of a FileStation call into paths and detail names, and turns tree nodes
 * into the JSON that clients see. A handler usually parses its parameters first, then takes the
 * tree from the shared state, and passes the detail names it parsed on to the entry builder.
 * Parsing reports bad input through an empty optional or the `refused` flag and leaves the choice
 * of error code to the handler.
 */
#include "tests/fake_dsm/file_api_support.hpp"

#include "tests/fake_dsm/dsm_state.hpp"

#include <algorithm>

namespace orvane::fake_dsm {

using nlohmann::json;

FileTree& file_tree(DsmState& state) {
    return state.live_object<FileTree>("files", FileTree::from_scenario);
}

// The first character decides the form: ["/a","/b"] gives two paths and /a gives one. An empty
// array gives an empty list, not none, so a caller that needs at least one path must check for
// that itself.
std::optional<std::vector<std::string>> path_list_param(const ApiCall& call,
                                                        const std::string& key) {
    auto value = call.exact(key);
    if (!value)
        return std::nullopt;
    if (value->starts_with('[')) {
        auto parsed = json::parse(*value, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_array())
            return std::nullopt;
        std::vector<std::string> paths;
        for (const auto& item : parsed) {
            if (!item.is_string())
                return std::nullopt;
            paths.push_back(item.get<std::string>());
        }
        return paths;
    }
    return std::vector<std::string>{*call.text(key)};
}

// Plain text such as size is no JSON and is refused; ["size","size"] counts once. After a refusal
// `members` may already hold the names read before the bad item, so callers test `refused` first.
Details details_param(const ApiCall& call) {
    Details details;
    auto value = call.exact("additional");
    if (!value)
        return details;
    auto parsed = json::parse(*value, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) {
        details.refused = true;
        return details;
    }
    for (const auto& item : parsed) {
        if (!item.is_string()) {
            details.refused = true;
            return details;
        }
        details.members.insert(item.get<std::string>());
    }
    return details;
}

namespace {

// The upper-case extension after the last dot: "a.tar.gz" gives "GZ". A folder, a name without a
// dot and a name whose only dot comes first, such as ".profile", give an empty text.
std::string type_of(const std::string& name, bool isdir) {
    if (isdir)
        return "";
    auto dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        return "";
    auto extension = name.substr(dot + 1);
    // The character goes through unsigned char because toupper is undefined for negative values,
    // which bytes of UTF-8 names can be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension;
}

} // namespace

json entry_json(const std::string& path, const FileNode& node,
                const std::set<std::string>& details) {
    auto name = split_path(path).second;
    json entry{{"isdir", node.isdir}, {"name", name}, {"path", path}};
    // Without details the entry has no `additional` member at all. When only unknown names were
    // asked for, it is present but empty.
    if (details.empty())
        return entry;
    json additional = json::object();
    if (details.contains("real_path"))
        additional["real_path"] = "/volume1" + path;
    if (details.contains("size"))
        additional["size"] = node.isdir ? 0 : node.size;
    if (details.contains("owner"))
        additional["owner"] = {
            {"user", node.owner}, {"group", "users"}, {"uid", 1026}, {"gid", 100}};
    if (details.contains("time"))
        additional["time"] = {{"atime", node.mtime},
                              {"mtime", node.mtime},
                              {"ctime", node.mtime},
                              {"crtime", node.crtime}};
    // A locked node shows read-only rights here. `posix` is a decimal number whose digits are
    // those of the octal mode.
    if (details.contains("perm"))
        additional["perm"] = {{"posix", node.locked ? 444 : 777},
                              {"is_acl_mode", true},
                              {"acl",
                               {{"append", !node.locked},
                                {"del", !node.locked},
                                {"exec", true},
                                {"read", true},
                                {"write", !node.locked}}}};
    if (details.contains("type"))
        additional["type"] = type_of(name, node.isdir);
    entry["additional"] = std::move(additional);
    return entry;
}

bool is_entry_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace orvane::fake_dsm
