// SYNO.FileStation.Download download: a file's bytes, or a ZIP archive of a folder or of
// several paths. A path that does not exist answers a small JSON error envelope (408) with
// status 200, as the NAS does, so a client must look at the body to tell.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/file_api_support.hpp"
#include "tests/fake_dsm/params.hpp"
#include "tests/fake_dsm/photo_files.hpp"

namespace orvane::fake_dsm {

// Files made up as they are sent, for the media proxy's tests (media_stream_api.cpp).
ApiAnswer generated_download(ApiCall& call);

namespace {

using nlohmann::json;

// Archives are made in memory: a folder past this is refused.
constexpr std::uint64_t largest_archive = 64ull * 1024 * 1024;

std::string attachment(const std::string& name) {
    return "attachment; filename=\"" + name + "\"; filename*=UTF-8''" + form_encode(name);
}

void add_to_archive(const FileTree& tree, const std::string& path, const std::string& inside,
                    std::vector<ArchiveFile>& files) {
    const FileNode* node = tree.find(path);
    if (node == nullptr)
        return;
    if (!node->isdir) {
        files.push_back({inside, tree.content_of(*node)});
        return;
    }
    if (const auto* entries = tree.children(path))
        for (const auto& [name, _] : *entries)
            add_to_archive(tree, join_path(path, name), inside + "/" + name, files);
}

ApiAnswer download(ApiCall& call) {
    if (call.method != "download")
        return dsm_failure(dsm_error::no_such_method);
    if (call.text("path").value_or("").starts_with("/generated/"))
        return generated_download(call);
    auto paths = path_list_param(call, "path");
    if (!paths || paths->empty())
        return dsm_failure(dsm_error::missing_argument);
    const FileTree& tree = file_tree(call.state);
    std::uint64_t total = 0;
    for (const auto& path : *paths) {
        if (tree.find(path) == nullptr)
            return dsm_failure(file_error::no_such_file);
        total += tree.total_size(path);
    }
    HttpReply reply;
    const FileNode* first = tree.find(paths->front());
    if (paths->size() == 1 && !first->isdir) {
        reply.content_type = "application/octet-stream";
        reply.body = tree.content_of(*first);
        reply.byte_ranges = true; // players seek in a file by asking for parts of it
        reply.headers.emplace_back("Content-Disposition",
                                   attachment(split_path(paths->front()).second));
        return reply;
    }
    if (total > largest_archive)
        return dsm_failure(dsm_error::unknown);
    std::vector<ArchiveFile> files;
    for (const auto& path : *paths)
        add_to_archive(tree, path, split_path(path).second, files);
    reply.content_type = "application/zip";
    reply.body = stored_zip(files);
    auto name = paths->size() == 1 ? split_path(paths->front()).second + ".zip" : "archive.zip";
    reply.headers.emplace_back("Content-Disposition", attachment(name));
    return reply;
}

} // namespace

void register_file_download_api(ApiTable& table) {
    table.add({.name = "SYNO.FileStation.Download",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 2,
               .bytes_handler = download});
}

} // namespace orvane::fake_dsm
