// The background tasks of FileStation: SYNO.FileStation.Delete, CopyMove and Compress. `start`
// answers a `taskid` at once; each `status` check is one step of the task, and after the
// tree's `task_steps` checks the task is done: the tree changes then, and status answers
// `finished` true, or the API's failure (900 delete, 1000 copy, 1001 move, 1300 compress) with
// the path that stopped it in `errors` (408 missing, 414 exists, 407 locked). `stop` ends a
// task that has not finished, leaving the tree as it was. An unknown task answers 599.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/file_api_support.hpp"

#include <functional>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// Builds the outcome of a failed task: `api_code` names the failed operation, `code` the reason at
// `path`.
json failure_at(int api_code, int code, const std::string& path) {
    return dsm_failure(api_code, json::array({{{"code", code}, {"path", path}}}));
}

// Three outcomes: absent counts as false, the exact words true and false are taken as such, and
// anything else, such as 1, gives none, which the caller refuses.
std::optional<bool> flag_param(const ApiCall& call, const std::string& key) {
    auto value = call.text(key);
    if (!value)
        return false;
    if (*value == "true")
        return true;
    if (*value == "false")
        return false;
    return std::nullopt;
}

// Null means success, here and in the other two run functions. All paths are checked before the
// first one is removed, so a failure at the last path leaves the tree whole.
json run_delete(FileTree& tree, const FileTask& task) {
    for (const auto& path : task.paths) {
        // Shared folders, the entries directly under the root, cannot be deleted and answer as
        // missing.
        if (tree.find(path) == nullptr || split_path(path).first == "/")
            return failure_at(file_error::delete_failed, file_error::no_such_file, path);
        if (tree.holds_locked(path))
            return failure_at(file_error::delete_failed, file_error::not_permitted, path);
    }
    for (const auto& path : task.paths)
        tree.remove(path);
    return nullptr;
}

// Checks all paths in a first loop and changes the tree in a second, so a refused path leaves no
// half-done copy. A move is a copy followed by removal of the source.
json run_copy_move(FileTree& tree, const FileTask& task) {
    int failed = task.remove_src ? file_error::move_failed : file_error::copy_failed;
    const FileNode* dest = tree.find(task.dest);
    if (dest == nullptr || !dest->isdir)
        return failure_at(failed, file_error::no_such_file, task.dest);
    for (const auto& path : task.paths) {
        auto name = split_path(path).second;
        auto target = join_path(task.dest, name);
        if (tree.find(path) == nullptr)
            return failure_at(failed, file_error::no_such_file, path);
        // Locks matter only to a move, which would remove the source; a copy just reads it.
        if (task.remove_src && tree.holds_locked(path))
            return failure_at(failed, file_error::not_permitted, path);
        // A folder cannot go into itself or below itself: "/s/a" into "/s/a/b" is refused. The
        // added slash keeps "/s/ab" from counting as inside "/s/a".
        if (task.dest == path || task.dest.starts_with(path + "/"))
            return failure_at(failed, file_error::illegal_name, target);
        // A target equal to its source is no conflict; the second loop passes over it.
        if (target != path && tree.find(target) != nullptr && !task.overwrite)
            return failure_at(failed, file_error::exists, target);
    }
    for (const auto& path : task.paths) {
        auto name = split_path(path).second;
        // The entry is already where it should go. Without this skip a move would end by removing
        // the very entry it was to keep.
        if (join_path(task.dest, name) == path)
            continue;
        tree.copy(path, task.dest, name);
        if (task.remove_src)
            tree.remove(path);
    }
    return nullptr;
}

// Nothing is really compressed: the archive is a new node with a made-up size, and the sources
// stay.
json run_compress(FileTree& tree, const FileTask& task) {
    std::uint64_t total = 0;
    for (const auto& path : task.paths) {
        if (tree.find(path) == nullptr)
            return failure_at(file_error::compress_failed, file_error::no_such_file, path);
        total += tree.total_size(path);
    }
    auto [folder, name] = split_path(task.dest);
    const FileNode* parent = tree.find(folder);
    // A bad archive name is answered like a missing folder, with the whole destination as the
    // path.
    if (parent == nullptr || !parent->isdir || !is_entry_name(name))
        return failure_at(file_error::compress_failed, file_error::no_such_file, task.dest);
    if (tree.find(task.dest) != nullptr)
        return failure_at(file_error::compress_failed, file_error::exists, task.dest);
    FileNode archive;
    // The size follows from the sources alone: 1000 bytes give 500 + 22 = 522, and empty sources
    // give 22.
    archive.size = total / 2 + 22;
    archive.content_seed = task.dest;
    tree.add(folder, name, std::move(archive));
    return nullptr;
}

// The status of a running task, its step counted.
json status_of(FileTree& tree, FileTask& task) {
    // A finished task is no longer counted or run again. With three steps, the first two checks
    // report 1/3 and 2/3 and the third does the work; with one step, the first check does it.
    if (!task.finished && ++task.checks >= tree.task_steps()) {
        task.finished = true;
        json failure;
        if (task.api == "SYNO.FileStation.Delete")
            failure = run_delete(tree, task);
        else if (task.api == "SYNO.FileStation.CopyMove")
            failure = run_copy_move(tree, task);
        else
            failure = run_compress(tree, task);
        // The outcome is kept with the task, so later checks repeat the same failure, or success
        // when it is null.
        task.outcome = failure;
    }
    if (task.finished && !task.outcome.is_null())
        return task.outcome;
    // The cast avoids integer division, which would give 0 for each unfinished step.
    double progress = task.finished ? 1.0 : double(task.checks) / tree.task_steps();
    json data{{"finished", task.finished}, {"progress", progress}};
    // A start with an empty JSON array is accepted, so there may be no first path.
    auto first = task.paths.empty() ? std::string() : task.paths.front();
    if (task.api == "SYNO.FileStation.Delete") {
        data["path"] = first;
        data["processing_path"] = first;
        data["total"] = task.paths.size();
        // Jumps from 0 to the full count, since the removal happens in one go at the last step.
        data["processed_num"] = task.finished ? task.paths.size() : 0;
    } else if (task.api == "SYNO.FileStation.CopyMove") {
        data["path"] = first;
        data["dest_folder_path"] = task.dest;
        data["processing_path"] = first;
    } else {
        data["dest_file_path"] = task.dest;
    }
    return dsm_success(std::move(data));
}

// Shared by the three APIs, which differ in `start`: it fills the task from the parameters and
// returns null, or returns the failure to send. A refused task is never added to the tree and so
// gets no id.
json task_method(ApiCall& call, const std::function<json(ApiCall&, FileTask&)>& start) {
    FileTree& tree = file_tree(call.state);
    if (call.method == "start") {
        FileTask task;
        task.api = call.api;
        if (auto refused = start(call, task); !refused.is_null())
            return refused;
        return dsm_success({{"taskid", tree.add_task(std::move(task))}});
    }
    if (call.method != "status" && call.method != "stop")
        return dsm_failure(dsm_error::no_such_method);
    auto taskid = call.text("taskid");
    if (!taskid)
        return dsm_failure(dsm_error::missing_argument);
    FileTask* task = tree.find_task(*taskid);
    // An id is good only for the API that started it: a delete task asked for through CopyMove
    // answers as unknown.
    if (task == nullptr || task->api != call.api)
        return dsm_failure(file_error::no_such_task);
    // Dropping the task is enough, because an unfinished one has not touched the tree. Changes of
    // a finished one stay.
    if (call.method == "stop") {
        tree.remove_task(*taskid);
        return dsm_success();
    }
    return status_of(tree, *task);
}

// Only the form of the parameter is checked at the start. Missing or locked paths come to light in
// the status check that runs the task.
json start_delete(ApiCall& call, FileTask& task) {
    auto paths = path_list_param(call, "path");
    if (!paths)
        return dsm_failure(call.params.contains("path") ? dsm_error::invalid_parameter
                                                        : dsm_error::missing_argument);
    task.paths = std::move(*paths);
    return nullptr;
}

json start_copy_move(ApiCall& call, FileTask& task) {
    auto paths = path_list_param(call, "path");
    auto dest = call.text("dest_folder_path");
    if (!paths || !dest)
        return dsm_failure(dsm_error::missing_argument);
    // An absent flag means no overwrite and a plain copy; only a malformed one is refused.
    auto overwrite = flag_param(call, "overwrite");
    auto remove_src = flag_param(call, "remove_src");
    if (!overwrite || !remove_src)
        return dsm_failure(dsm_error::invalid_parameter);
    task.paths = std::move(*paths);
    task.dest = *dest;
    task.overwrite = *overwrite;
    task.remove_src = *remove_src;
    return nullptr;
}

// As with the other starts, the sources and the destination are not looked up until the task runs.
json start_compress(ApiCall& call, FileTask& task) {
    auto paths = path_list_param(call, "path");
    auto dest = call.text("dest_file_path");
    if (!paths || !dest)
        return dsm_failure(dsm_error::missing_argument);
    task.paths = std::move(*paths);
    task.dest = *dest;
    return nullptr;
}

} // namespace

// Each entry ties the shared method handler to its own start function. The work itself is chosen
// by API name in `status_of`, where Compress is the fallback, so another API added here needs a
// branch there as well.
void register_file_task_apis(ApiTable& table) {
    table.add({.name = "SYNO.FileStation.Delete",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 2,
               .handler = [](ApiCall& call) { return task_method(call, start_delete); }});
    table.add({.name = "SYNO.FileStation.CopyMove",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 3,
               .handler = [](ApiCall& call) { return task_method(call, start_copy_move); }});
    table.add({.name = "SYNO.FileStation.Compress",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 3,
               .handler = [](ApiCall& call) { return task_method(call, start_compress); }});
}

} // namespace orvane::fake_dsm
