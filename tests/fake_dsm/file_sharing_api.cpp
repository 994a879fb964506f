// SYNO.FileStation.Sharing create: a share link for each path (plain or a JSON array), under
// `links`, with the address of the link's page on the address the request came to.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/file_api_support.hpp"

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// Makes one link for each path, in the order given, and describes it in the answer; an empty JSON
// array succeeds with no links.
json sharing(ApiCall& call) {
    if (call.method != "create")
        return dsm_failure(dsm_error::no_such_method);
    auto paths = path_list_param(call, "path");
    if (!paths)
        return dsm_failure(dsm_error::missing_argument);
    FileTree& tree = file_tree(call.state);
    // The link uses the host, and the port if one was sent, by which the client reached the fake,
    // so the client can follow it. Without the header the loopback address stands in.
    auto host = call.request.header("host").value_or("127.0.0.1");
    json links = json::array();
    bool has_folder = false;
    for (const auto& path : *paths) {
        const FileNode* node = tree.find(path);
        // The first missing path fails the whole call, and the links built for the paths before it
        // are not returned.
        if (node == nullptr)
            return dsm_failure(file_error::no_such_file,
                               json::array({{{"code", file_error::no_such_file}, {"path", path}}}));
        // Stays true once one path is a folder, while `isFolder` below speaks of the single link.
        has_folder = has_folder || node->isdir;
        auto id = tree.next_link_id();
        auto url = "http://" + host + "/sharing/" + id;
        links.push_back({{"date_available", ""},
                         {"date_expired", ""},
                         {"has_password", false},
                         {"id", id},
                         {"isFolder", node->isdir},
                         {"link_owner", call.session ? call.session->account : ""},
                         {"name", split_path(path).second},
                         {"path", path},
                         {"qrcode", ""},
                         {"status", "valid"},
                         {"url", url}});
    }
    return dsm_success({{"has_folder", has_folder}, {"links", std::move(links)}});
}

} // namespace

void register_file_sharing_api(ApiTable& table) {
    table.add({.name = "SYNO.FileStation.Sharing",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 3,
               .handler = sharing});
}

} // namespace orvane::fake_dsm
