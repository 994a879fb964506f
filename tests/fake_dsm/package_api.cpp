// SYNO.Core.Package list, SYNO.Core.Package.Control start/stop and
// SYNO.Core.Package.Uninstallation: the installed packages and what may be done to them. A
// scenario's "packages" list (one object per package, the members DSM gives, with `additional`
// holding what only a request that names it gets) replaces the built-in three; starts, stops,
// installs and uninstalls change it for later requests. Like DSM, the list carries `additional`
// only when the request's `additional` parameter asks for something.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/json_members.hpp"
#include "tests/fake_dsm/package_store.hpp"

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

bool asks_for_additional(const ApiCall& call) {
    auto wanted = call.text("additional");
    return wanted && !wanted->empty() && *wanted != "[]";
}

json package_list(ApiCall& call) {
    if (call.method != "list")
        return dsm_failure(dsm_error::no_such_method);
    json packages = installed_packages(call.state);
    if (!asks_for_additional(call))
        for (auto& entry : packages)
            if (entry.is_object())
                entry.erase("additional");
    auto total = packages.size();
    return dsm_success({{"packages", std::move(packages)}, {"total", total}});
}

// The installed package the request's `id` names; none (with the reply to give) otherwise.
json* named_package(ApiCall& call, json& refusal) {
    auto id = call.text("id");
    if (!id || id->empty()) {
        refusal = dsm_failure(dsm_error::missing_argument);
        return nullptr;
    }
    json* package = find_package(installed_packages(call.state), *id);
    if (!package)
        refusal = dsm_failure(dsm_error::invalid_parameter);
    return package;
}

json package_control(ApiCall& call) {
    if (call.method != "start" && call.method != "stop")
        return dsm_failure(dsm_error::no_such_method);
    json refusal;
    json* package = named_package(call, refusal);
    if (!package)
        return refusal;
    if (!flag_member(object_member(*package, "additional"), "startable"))
        return dsm_failure(dsm_error::invalid_parameter);
    set_running(*package, call.method == "start");
    return dsm_success({{"id", text_member(*package, "id", text_member(*package, "name"))},
                        {"status", text_member(*package, "status")}});
}

bool is_system_package(const json& package) {
    const json& additional = object_member(package, "additional");
    return text_member(additional, "install_type") == "system" &&
           !flag_member(additional, "ctl_uninstall");
}

json package_uninstall(ApiCall& call) {
    if (call.method != "uninstall")
        return dsm_failure(dsm_error::no_such_method);
    json refusal;
    json* package = named_package(call, refusal);
    if (!package)
        return refusal;
    if (is_system_package(*package))
        return dsm_failure(dsm_error::no_permission);
    auto id = text_member(*package, "id", text_member(*package, "name"));
    auto& list = installed_packages(call.state);
    list.erase(list.begin() + (package - &list[0]));
    return dsm_success({{"id", id}});
}

} // namespace

void register_package_api(ApiTable& table, const Scenario&) {
    table.add({.name = "SYNO.Core.Package",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 2,
               .access = Access::admin,
               .handler = package_list});
    table.add({.name = "SYNO.Core.Package.Control",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = package_control});
    table.add({.name = "SYNO.Core.Package.Uninstallation",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = package_uninstall});
}

} // namespace orvane::fake_dsm
