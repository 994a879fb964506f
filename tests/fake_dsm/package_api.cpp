// SYNO.Core.Package list: the installed packages. A scenario's "packages" list (one object per
// package, the members DSM gives, with `additional` holding what only a request that names it
// gets) replaces the built-in three. Like DSM, the reply carries `additional` only when the
// request's `additional` parameter asks for something.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"

namespace orvane::fake_dsm {

namespace {

nlohmann::json package(const std::string& id, const std::string& dname, const std::string& version,
                       bool running) {
    const char* status = running ? "running" : "stop";
    return {{"id", id},
            {"name", id},
            {"dname", dname},
            {"version", version},
            {"status", status},
            {"is_running", running},
            {"additional",
             {{"status", status},
              {"running_status", status},
              {"is_running", running},
              {"startable", true},
              {"install_type", ""},
              {"ctl_uninstall", true},
              {"description", dname},
              {"installed_info", {{"path", "/volume1/@appstore/" + id}}}}}};
}

nlohmann::json default_packages() {
    return nlohmann::json::array({package("FileStation", "File Station", "1.4.2-1575", true),
                                  package("HyperBackup", "Hyper Backup", "4.1.0-3718", true),
                                  package("Docker", "Container Manager", "24.0.2-1535", false)});
}

bool asks_for_additional(const ApiCall& call) {
    auto wanted = call.text("additional");
    return wanted && !wanted->empty() && *wanted != "[]";
}

nlohmann::json package_list(ApiCall& call) {
    if (call.method != "list")
        return dsm_failure(dsm_error::no_such_method);
    const auto& document = call.state.scenario().document;
    auto it = document.find("packages");
    nlohmann::json packages = it != document.end() && it->is_array() ? *it : default_packages();
    if (!asks_for_additional(call))
        for (auto& entry : packages)
            if (entry.is_object())
                entry.erase("additional");
    auto total = packages.size();
    return dsm_success({{"packages", std::move(packages)}, {"total", total}});
}

} // namespace

void register_package_api(ApiTable& table, const Scenario&) {
    table.add({.name = "SYNO.Core.Package",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 2,
               .access = Access::admin,
               .handler = package_list});
}

} // namespace orvane::fake_dsm
