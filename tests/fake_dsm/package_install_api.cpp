// SYNO.Core.Package.Server list, SYNO.Core.Package.Installation install and
// SYNO.Core.Package.Installation.Download check: the catalogue and installing from it in three
// steps. Step 1 (install with `name`, `url`, `operation`...) starts a download task and answers
// its `taskid`; each check of the task is one step of the download; once the task reports
// "non_installed" with a `filename`, step 2 (install with `path` and `volume`) installs that
// file. Like DSM, these APIs decode their texts as JSON: a value that is not one quoted JSON
// string is refused with 120.
//
// A scenario's "catalogue" list replaces the built-in one. A catalogue entry's "_install"
// object (never served) steers its installation: "download_polls" (checks until the download
// is done, 2 when absent) and "outcome": "installs" (the default), "untrusted" (the install
// step answers 289, as DSM does for a package its trust level refuses), "never_downloads" (the
// task stays "downloading") or "no_filename" (done, but without a file name).

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/json_members.hpp"
#include "tests/fake_dsm/package_store.hpp"

#include <algorithm>
#include <charconv>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

json server_list(ApiCall& call) {
    if (call.method != "list")
        return dsm_failure(dsm_error::no_such_method);
    json packages = json::array();
    for (const auto& entry : catalogue_packages(call.state))
        packages.push_back(without_fake_members(entry));
    auto total = packages.size();
    return dsm_success({{"packages", std::move(packages)}, {"total", total}});
}

json& download_tasks(DsmState& state) {
    json& tasks = state.live_section("package_download_tasks");
    if (!tasks.is_object())
        tasks = json::object();
    return tasks;
}

bool is_decimal(const std::string& text) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

// Step 1: every text as JSON, the numbers and flags plain.
json start_download(ApiCall& call) {
    auto name = call.json_text("name");
    auto url = call.json_text("url");
    auto operation = call.json_text("operation");
    auto filesize = call.text("filesize");
    if (!call.params.contains("name") || !call.params.contains("url") ||
        !call.params.contains("operation") || !filesize)
        return dsm_failure(dsm_error::missing_argument);
    bool checksum_ok = !call.params.contains("checksum") || call.json_text("checksum");
    if (!name || !url || !operation || *operation != "install" || !checksum_ok ||
        !is_decimal(*filesize) || call.text("type").value_or("0") != "0")
        return dsm_failure(dsm_error::invalid_parameter);
    auto catalogue = catalogue_packages(call.state);
    const json* entry = find_package(catalogue, *name);
    if (!entry)
        return dsm_failure(dsm_error::invalid_parameter);
    const json& steering = object_member(*entry, "_install");
    auto polls = static_cast<int>(number_member(steering, "download_polls", 2));
    auto taskid = "@SYNOPKG_DOWNLOAD_" + *name;
    download_tasks(call.state)[taskid] = {
        {"id", *name},
        {"polls", 0},
        {"polls_needed", std::max(polls, 1)},
        {"outcome", text_member(steering, "outcome", "installs")},
        {"filename", "/volume1/@tmp/pkginstall/" + *name + ".spk"}};
    return dsm_success({{"taskid", taskid}});
}

json check_download(ApiCall& call) {
    if (call.method != "check")
        return dsm_failure(dsm_error::no_such_method);
    if (!call.params.contains("taskid"))
        return dsm_failure(dsm_error::missing_argument);
    auto taskid = call.json_text("taskid");
    auto& tasks = download_tasks(call.state);
    if (!taskid || !tasks.contains(*taskid))
        return dsm_failure(dsm_error::invalid_parameter);
    json& task = tasks[*taskid];
    int polls = task["polls"].get<int>() + 1;
    task["polls"] = polls;
    int needed = task["polls_needed"].get<int>();
    auto outcome = task["outcome"].get<std::string>();
    bool done = polls >= needed && outcome != "never_downloads";
    if (!done) {
        double progress = outcome == "never_downloads" ? 0.3 : double(polls) / needed;
        return dsm_success(
            {{"taskid", *taskid}, {"status", "downloading"}, {"progress", progress}});
    }
    task["finished"] = true;
    json data{{"taskid", *taskid}, {"status", "non_installed"}, {"progress", 1.0}};
    if (outcome != "no_filename")
        data["filename"] = task["filename"];
    return dsm_success(std::move(data));
}

// Step 2: the file of a finished download onto a volume of the NAS.
json install_file(ApiCall& call) {
    auto path = call.json_text("path");
    auto volume = call.json_text("volume");
    if (!path || !volume || !has_volume(call.state, *volume))
        return dsm_failure(dsm_error::invalid_parameter);
    auto& tasks = download_tasks(call.state);
    auto task = std::find_if(tasks.begin(), tasks.end(), [&](const json& candidate) {
        return flag_member(candidate, "finished") && text_member(candidate, "filename") == *path;
    });
    if (task == tasks.end())
        return dsm_failure(dsm_error::invalid_parameter);
    auto id = (*task)["id"].get<std::string>();
    auto outcome = (*task)["outcome"].get<std::string>();
    tasks.erase(task);
    if (outcome == "untrusted")
        return dsm_failure(dsm_error::untrusted_package);
    auto catalogue = catalogue_packages(call.state);
    const json* entry = find_package(catalogue, id);
    if (!entry)
        return dsm_failure(dsm_error::invalid_parameter);
    auto record = installed_record(*entry, *volume);
    auto& installed = installed_packages(call.state);
    if (json* known = find_package(installed, id))
        *known = std::move(record);
    else
        installed.push_back(std::move(record));
    return dsm_success({{"id", id}, {"status", "running"}, {"volume", *volume}});
}

json installation(ApiCall& call) {
    if (call.method != "install")
        return dsm_failure(dsm_error::no_such_method);
    return call.params.contains("path") ? install_file(call) : start_download(call);
}

} // namespace

void register_package_install_api(ApiTable& table, const Scenario&) {
    table.add({.name = "SYNO.Core.Package.Server",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 2,
               .access = Access::admin,
               .handler = server_list});
    table.add({.name = "SYNO.Core.Package.Installation",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = installation});
    table.add({.name = "SYNO.Core.Package.Installation.Download",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = check_download});
}

} // namespace orvane::fake_dsm
