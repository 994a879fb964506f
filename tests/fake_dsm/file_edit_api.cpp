// SYNO.FileStation.CreateFolder create and SYNO.FileStation.Rename rename. Both take their
// paths and names plain or as JSON arrays (pairs in order). A name taken answers the API's own
// failure with 414 for the path in `errors`; a missing folder or path 408.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/file_api_support.hpp"

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// `api_code` is the failure of the whole call; `code` tells why `path` stopped it, as the one item
// of the error list.
json failure_at(int api_code, int code, const std::string& path) {
    return dsm_failure(api_code, json::array({{{"code", code}, {"path", path}}}));
}

// Pairs are checked and applied one at a time. A later pair can therefore use a folder made by an
// earlier one, such as ("/s","a") followed by ("/s/a","b"), and a failure at the third pair leaves
// the first two folders in the tree.
json create_folder(ApiCall& call) {
    if (call.method != "create")
        return dsm_failure(dsm_error::no_such_method);
    auto folders = path_list_param(call, "folder_path");
    auto names = path_list_param(call, "name");
    if (!folders || !names)
        return dsm_failure(dsm_error::missing_argument);
    // The loop indexes both lists with one counter, so unequal lengths must be turned away before
    // it.
    if (folders->size() != names->size())
        return dsm_failure(dsm_error::invalid_parameter);
    FileTree& tree = file_tree(call.state);
    json made = json::array();
    for (std::size_t i = 0; i < folders->size(); ++i) {
        const auto& folder = (*folders)[i];
        const auto& name = (*names)[i];
        const FileNode* parent = tree.find(folder);
        if (parent == nullptr || !parent->isdir)
            return failure_at(file_error::create_folder_failed, file_error::no_such_file, folder);
        // Checked before the folder is added, since a name with a slash or ".." would not stand
        // for a direct child of `folder`.
        if (!is_entry_name(name))
            return failure_at(file_error::create_folder_failed, file_error::illegal_name,
                              join_path(folder, name));
        auto path = join_path(folder, name);
        FileNode node;
        node.isdir = true;
        node.owner = call.session ? call.session->account : "admin";
        node.mtime = node.crtime = call.state.unix_now();
        node.content_seed = path;
        // A false result from the tree is reported as a name already taken.
        if (!tree.add(folder, name, node))
            return failure_at(file_error::create_folder_failed, file_error::exists, path);
        made.push_back({{"isdir", true}, {"name", name}, {"path", path}});
    }
    return dsm_success({{"folders", std::move(made)}});
}

// Like folder creation, this works pair by pair without undoing: the renames before a failing pair
// stay. The entry keeps its folder, since the target is joined from the old parent and the new
// name: "/s/a.txt" with "b.txt" becomes "/s/b.txt".
json rename(ApiCall& call) {
    if (call.method != "rename")
        return dsm_failure(dsm_error::no_such_method);
    auto paths = path_list_param(call, "path");
    auto names = path_list_param(call, "name");
    if (!paths || !names)
        return dsm_failure(dsm_error::missing_argument);
    if (paths->size() != names->size())
        return dsm_failure(dsm_error::invalid_parameter);
    FileTree& tree = file_tree(call.state);
    json renamed = json::array();
    for (std::size_t i = 0; i < paths->size(); ++i) {
        const auto& path = (*paths)[i];
        const auto& name = (*names)[i];
        auto [folder, old_name] = split_path(path);
        const FileNode* node = tree.find(path);
        // An entry directly under the root is a shared folder; it cannot be renamed here and
        // answers as if it were missing.
        if (node == nullptr || folder == "/")
            return failure_at(file_error::rename_failed, file_error::no_such_file, path);
        // This looks at the entry's own flag, not at what a folder contains.
        if (node->locked)
            return failure_at(file_error::rename_failed, file_error::not_permitted, path);
        if (!is_entry_name(name))
            return failure_at(file_error::rename_failed, file_error::illegal_name, path);
        auto target = join_path(folder, name);
        // Renaming to the same name succeeds without touching the tree. Without this test the
        // entry would find itself at the target and answer that the name exists.
        if (name != old_name) {
            if (tree.find(target) != nullptr)
                return failure_at(file_error::rename_failed, file_error::exists, target);
            // The copy has to come first, because it reads the entry that the next line removes.
            tree.copy(path, folder, name);
            tree.remove(path);
        }
        // Looked up again at the target, as `node` was found under the old path, which may be gone
        // by now.
        renamed.push_back({{"isdir", tree.find(target)->isdir}, {"name", name}, {"path", target}});
    }
    return dsm_success({{"files", std::move(renamed)}});
}

} // namespace

// The table entries name just the API, so each handler has to refuse unknown methods itself.
void register_file_edit_apis(ApiTable& table) {
    table.add({.name = "SYNO.FileStation.CreateFolder",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 2,
               .handler = create_folder});
    table.add({.name = "SYNO.FileStation.Rename",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 2,
               .handler = rename});
}

} // namespace orvane::fake_dsm
