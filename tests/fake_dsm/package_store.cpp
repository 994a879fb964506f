/*
 * Keeps the fake NAS's packages as JSON records and answers questions about them for the handlers
 * and the container check. The installed list is filled with defaults when first needed and then
 * edited in place, while the catalogue is handed out as a copy. An install goes from a catalogue
 * entry found by id, through a new record built for the chosen volume, into the installed list.
 * Running state is stored in several members of a record, so the function that writes it and the
 * one that reads it must agree.
 */
#include "tests/fake_dsm/package_store.hpp"

#include "tests/fake_dsm/json_members.hpp"

#include <algorithm>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// One flag fills both the top-level state and its copies under `additional`. The record always
// carries `additional`; the list handler strips it from its own copy when the request doesn't ask
// for it.
json package(const std::string& id, const std::string& dname, const std::string& version,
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

json default_installed() {
    return json::array({package("FileStation", "File Station", "1.4.2-1575", true),
                        package("HyperBackup", "Hyper Backup", "4.1.0-3718", true),
                        package("ContainerManager", "Container Manager", "24.0.2-1535", true)});
}

// Members whose names begin with "_" steer the fake (see package_install_api.cpp); the
// catalogue reply leaves them out.
json offered(const std::string& id, const std::string& dname, const std::string& version,
             const std::string& category, const std::string& desc, std::int64_t size) {
    // There is no `name` here, so a catalogue entry is found by `id` alone; the record made on
    // installation gets the id as its `name`.
    return {{"id", id},
            {"dname", dname},
            {"version", version},
            {"desc", desc},
            {"category", category},
            {"icon", ""},
            {"thumbnail", json::array()},
            {"link", "https://packages.example.com/" + id + "-" + version + ".spk"},
            {"md5", "0f343b0931126a20f133d67c2b018a3b"},
            {"size", size},
            {"beta", false}};
}

json default_catalogue() {
    auto beta = offered("ChatServer", "Chat Server", "3.0.0-0100", "Productivity",
                        "Team chat on your own NAS.", 52'428'800);
    // `offered` sets `beta` to false, so the flag is changed afterwards.
    beta["beta"] = true;
    auto untrusted = offered("CommunityMonitor", "Community Monitor", "0.9.2", "Utilities",
                             "A monitor published outside the package centre.", 2'097'152);
    // The download of this entry proceeds as usual; the outcome is copied into the task and only
    // the install step refuses it.
    untrusted["_install"] = {{"outcome", "untrusted"}};
    return json::array({
        offered("FileStation", "File Station", "1.4.2-1575", "Productivity",
                "Browse and share the files on your NAS.", 31'457'280),
        offered("HyperBackup", "Hyper Backup", "4.1.0-3718", "Backup",
                "Back up folders and applications to other places.", 94'371'840),
        offered("ContainerManager", "Container Manager", "24.0.2-1535", "Utilities",
                "Run applications in containers.", 146'800'640),
        offered("TextEditor", "Text Editor", "3.1.0-0186", "Productivity",
                "Edit text files on the NAS in the browser.", 3'145'728),
        offered("AudioStation", "Audio Station", "7.0.3-5523", "Multimedia",
                "Play and organise your music collection.", 41'943'040),
        beta,
        untrusted,
    });
}

} // namespace

json& installed_packages(DsmState& state) {
    json& list = state.live_section("packages");
    // An empty array is still an array and stays empty, so a scenario can start with no packages
    // and uninstalling the last one doesn't bring the defaults back. Writing the defaults into the
    // section itself makes later changes last.
    if (!list.is_array())
        list = default_installed();
    return list;
}

// Returned by value: a pointer that `find_package` gives into the result lives only as long as the
// caller's copy, so keep that copy in a local variable.
json catalogue_packages(const DsmState& state) {
    const auto& document = state.scenario().document;
    auto it = document.find("catalogue");
    return it != document.end() && it->is_array() ? *it : default_catalogue();
}

namespace {

// The return type follows the constness of `List`, giving `json*` or `const json*`, so both
// overloads of `find_package` share one search.
template <typename List> auto find_in(List& list, const std::string& id) -> decltype(&list[0]) {
    if (!list.is_array())
        return nullptr;
    for (auto& entry : list) {
        // `name` counts only when `id` is absent: {"id": "A", "name": "B"} is found as "A" and not
        // as "B".
        auto key = entry.is_object() && entry.contains("id") ? text_member(entry, "id")
                                                             : text_member(entry, "name");
        // An entry with neither member yields an empty key, which must not match an empty `id`.
        if (!key.empty() && key == id)
            return &entry;
    }
    return nullptr;
}

} // namespace

// The result points into `list` itself, so inserting or erasing entries may invalidate it.
json* find_package(json& list, const std::string& id) {
    return find_in(list, id);
}

const json* find_package(const json& list, const std::string& id) {
    return find_in(list, id);
}

// One sign of running in any of four members is enough, since a scenario's record may fill in only
// some of them.
bool is_running(const json& package) {
    const json& additional = object_member(package, "additional");
    return text_member(package, "status") == "running" || flag_member(package, "is_running") ||
           text_member(additional, "status") == "running" || flag_member(additional, "is_running");
}

void set_running(json& package, bool running) {
    const char* status = running ? "running" : "stop";
    package["status"] = status;
    package["is_running"] = running;
    // A scenario's record may lack `additional`, in which case this creates it as null; the check
    // below turns anything that isn't an object into an empty one before members are set.
    auto& additional = package["additional"];
    if (!additional.is_object())
        additional = json::object();
    // These copies must change too: a leftover "running" here would make `is_running` report a
    // stopped package as running.
    additional["status"] = status;
    additional["running_status"] = status;
    additional["is_running"] = running;
}

json installed_record(const json& catalogue_entry, const std::string& volume) {
    auto id = text_member(catalogue_entry, "id");
    auto dname = text_member(catalogue_entry, "dname", id);
    auto record = package(id, dname, text_member(catalogue_entry, "version"), true);
    record["additional"]["description"] = text_member(catalogue_entry, "desc", dname);
    // Replaces the "/volume1" path that `package` wrote: "TextEditor" on "/volume2" gets
    // "/volume2/@appstore/TextEditor".
    record["additional"]["installed_info"]["path"] = volume + "/@appstore/" + id;
    return record;
}

bool has_volume(const DsmState& state, const std::string& volume_path) {
    const auto& document = state.scenario().document;
    auto storage = document.find("storage");
    // Without a storage object the NAS has the single volume "/volume1"; a storage object with no
    // `volumes` array has none at all.
    if (storage == document.end() || !storage->is_object())
        return volume_path == "/volume1";
    auto volumes = storage->find("volumes");
    if (volumes == storage->end() || !volumes->is_array())
        return false;
    return std::any_of(volumes->begin(), volumes->end(), [&](const json& volume) {
        return text_member(volume, "vol_path") == volume_path;
    });
}

bool container_service_running(DsmState& state) {
    auto& list = installed_packages(state);
    // A stopped ContainerManager doesn't end the search, so a running Docker package still counts.
    for (const char* id : {"ContainerManager", "Docker"})
        if (const json* package = find_package(list, id); package && is_running(*package))
            return true;
    return false;
}

} // namespace orvane::fake_dsm
