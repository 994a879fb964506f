// SYNO.Storage.CGI.Storage: the volumes and disks of the NAS. A scenario's "storage" object
// ({"volumes": [...], "disks": [...]}, the members DSM's load_info gives) replaces the built-in
// two-bay layout. Sizes travel as decimal texts, as DSM writes them.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"

namespace orvane::fake_dsm {

namespace {

// The bay number runs through id, name, device and temperature: bay 1 gives sata1, Drive 1,
// /dev/sata1 and 35. The ids must match the disks named by the pool in default_storage, and
// used_by must match that pool's id.
nlohmann::json default_disk(int bay) {
    const std::string n = std::to_string(bay);
    return {{"id", "sata" + n},
            {"name", "Drive " + n},
            {"device", "/dev/sata" + n},
            {"model", "WD40EFPX-68C6CN0"},
            {"vendor", "WDC"},
            {"status", "normal"},
            {"smart_status", "normal"},
            {"temp", 34 + bay},
            {"size_total", "4000787030016"},
            {"diskType", "SATA"},
            {"used_by", "reuse_1"}};
}

// Volume, disks and pool refer to each other by id: pool_path and used_by both hold "reuse_1", so
// renaming the pool means changing all of them. The volume is about one third full.
nlohmann::json default_storage() {
    nlohmann::json volume{{"id", "volume_1"},
                          {"vol_path", "/volume1"},
                          {"display_name", "Volume 1"},
                          {"size", {{"total", "3831110828032"}, {"used", "1277036942950"}}},
                          {"status", "normal"},
                          {"fs_type", "btrfs"},
                          {"raid_type", "raid_1"},
                          {"pool_path", "reuse_1"}};
    // json::array makes the one-element lists arrays explicitly. The pool's inner disks list needs
    // no such help, because a braced list becomes an object only when each element is itself a
    // pair starting with a string.
    return {{"volumes", nlohmann::json::array({volume})},
            {"disks", nlohmann::json::array({default_disk(1), default_disk(2)})},
            {"storagePools", nlohmann::json::array({{{"id", "reuse_1"},
                                                     {"raid_type", "raid_1"},
                                                     {"status", "normal"},
                                                     {"disks", {"sata1", "sata2"}}}})}};
}

nlohmann::json storage(ApiCall& call) {
    if (call.method != "load_info")
        return dsm_failure(dsm_error::no_such_method);
    const auto& document = call.state.scenario().document;
    auto it = document.find("storage");
    // The scenario's object replaces the default whole and is not merged with it: one that gives
    // only "volumes" is answered without disks or storagePools. A "storage" member that is not an
    // object is ignored.
    return dsm_success(it != document.end() && it->is_object() ? *it : default_storage());
}

} // namespace

// The Scenario argument goes unused because the handler reads the scenario from the call's state
// at each request.
void register_storage_api(ApiTable& table, const Scenario&) {
    table.add({.name = "SYNO.Storage.CGI.Storage",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = storage});
}

} // namespace orvane::fake_dsm
