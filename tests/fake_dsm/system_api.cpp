// SYNO.DSM.Info, SYNO.Core.System and SYNO.Core.System.Utilization: who the NAS is and how
// busy it is. A scenario's "utilization" object replaces the built-in figures, and its
// "utilization_swing" makes them change from one request to the next.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/clock_text.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace orvane::fake_dsm {

namespace {

// The time is taken at each request, but uptime is the scenario's fixed figure and does not grow
// between requests.
nlohmann::json dsm_info(ApiCall& call) {
    if (call.method != "getinfo")
        return dsm_failure(dsm_error::no_such_method);
    const DsmInfo& info = call.state.scenario().dsm;
    nlohmann::json data{{"codepage", "enu"},
                        {"hostname", info.hostname},
                        {"model", info.model},
                        {"ram", info.ram_mb},
                        {"serial", info.serial},
                        {"temperature", info.temperature_celsius},
                        {"temperature_warn", false},
                        {"time", clock_text(call.state.unix_now(), info_time_format)},
                        {"uptime", info.uptime_seconds},
                        {"version", info.version}};
    // A scenario without a version string gets no such member here, while core_system sends
    // firmware_ver even when it is empty.
    if (!info.version_string.empty())
        data["version_string"] = info.version_string;
    return dsm_success(std::move(data));
}

// Hours are not folded into days and no part is padded with zeros: 93784 seconds gives "26:3:4".
std::string uptime_text(std::int64_t seconds) {
    return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60) + ":" +
           std::to_string(seconds % 60);
}

// The processor and firmware date are fixed; the model, memory, serial, temperature, version and
// uptime come from the same DsmInfo that dsm_info reads, so the two APIs agree.
nlohmann::json core_system(ApiCall& call) {
    if (call.method != "info")
        return dsm_failure(dsm_error::no_such_method);
    const DsmInfo& info = call.state.scenario().dsm;
    return dsm_success({{"cpu_clock_speed", 2000},
                        {"cpu_cores", "4"},
                        {"cpu_family", "Celeron"},
                        {"cpu_series", "J4125"},
                        {"cpu_vendor", "INTEL"},
                        {"firmware_date", "2024/07/01"},
                        {"firmware_ver", info.version_string},
                        {"model", info.model},
                        {"ram_size", info.ram_mb},
                        {"serial", info.serial},
                        {"sys_temp", info.temperature_celsius},
                        {"sys_tempwarn", false},
                        {"time", clock_text(call.state.unix_now(), info_time_format)},
                        {"up_time", uptime_text(info.uptime_seconds)}});
}

// The shape DSM 7 answers: `network` rates in bytes per second with a "total" entry beside the
// interfaces, `disk` and `space` objects holding a list and a "total" entry, each disk and
// volume with bytes per second (`read_byte`) beside operations per second (`read_access`).
nlohmann::json default_utilization() {
    // The totals are the sums of their parts and should stay so when a figure changes: the disks
    // read 40960 and 36864 bytes, which gives 77824, with 9 and 8 operations giving 17. The volume
    // repeats the disk totals, and with one interface the network total equals eth0.
    return nlohmann::json::parse(R"({
        "cpu": {"15min_load": 22, "1min_load": 18, "5min_load": 20, "device": "System",
                "other_load": 1, "system_load": 3, "user_load": 7},
        "memory": {"avail_real": 5120000, "avail_swap": 4100000, "buffer": 180000,
                   "cached": 2310000, "device": "Memory", "memory_size": 8388608,
                   "real_usage": 18, "si_disk": 0, "so_disk": 0, "swap_usage": 2,
                   "total_real": 8058000, "total_swap": 4194300},
        "network": [{"device": "total", "rx": 184320, "tx": 40960},
                    {"device": "eth0", "rx": 184320, "tx": 40960}],
        "disk": {"disk": [{"device": "sata1", "display_name": "Drive 1", "read_access": 9,
                           "read_byte": 40960, "type": "internal", "utilization": 3,
                           "write_access": 2, "write_byte": 8192},
                          {"device": "sata2", "display_name": "Drive 2", "read_access": 8,
                           "read_byte": 36864, "type": "internal", "utilization": 3,
                           "write_access": 2, "write_byte": 8192}],
                 "total": {"device": "total", "read_access": 17, "read_byte": 77824,
                           "utilization": 3, "write_access": 4, "write_byte": 16384}},
        "space": {"volume": [{"device": "md2", "display_name": "volume1", "read_access": 17,
                              "read_byte": 77824, "utilization": 3, "write_access": 4,
                              "write_byte": 16384}],
                  "total": {"device": "total", "read_access": 17, "read_byte": 77824,
                            "utilization": 3, "write_access": 4, "write_byte": 16384}},
        "lun": []
    })");
}

// Multiplies the named members in place and stores them as integers. Keys that are missing or not
// numbers are skipped, and an entry that is not an object is left alone. A `most` of 0 means no
// upper limit.
void scale_members(nlohmann::json& entry, std::initializer_list<const char*> keys, double factor,
                   double most = 0) {
    if (!entry.is_object())
        return;
    for (const char* key : keys) {
        auto it = entry.find(key);
        if (it == entry.end() || !it->is_number())
            continue;
        // Rounds before limiting, with halves going away from zero: 7 times 2.5 is 17.5 and
        // becomes 18. With a limit of 100, 3 times 40 is 120 and becomes 100.
        double value = std::round(it->get<double>() * factor);
        *it = static_cast<std::int64_t>(most > 0 ? std::min(value, most) : value);
    }
}

// Scales the rates of a disk or volume entry, or of each entry of a list of them.
void scale_io(nlohmann::json& entries, double factor) {
    auto scale = [factor](nlohmann::json& entry) {
        scale_members(entry, {"read_byte", "write_byte", "read_access", "write_access"}, factor);
        // Utilization is a percentage and stops at 100; the rates above have no limit.
        scale_members(entry, {"utilization"}, factor, 100);
    };
    if (entries.is_array())
        for (auto& entry : entries)
            scale(entry);
    else
        scale(entries);
}

// A scenario's "utilization_swing" list of factors makes the figures move as a busy NAS's do:
// each request scales the CPU loads and the network, disk and volume rates by the next factor,
// from the first again after the last. Figures given as texts stay as they are.
void swing(nlohmann::json& data, double factor) {
    if (auto cpu = data.find("cpu"); cpu != data.end()) {
        scale_members(*cpu, {"user_load", "system_load"}, factor, 100);
        // The object check has to come first, since indexing a json value of another kind by key
        // throws.
        if (cpu->is_object() && (*cpu)["user_load"].is_number() &&
            (*cpu)["system_load"].is_number()) {
            // Each load was limited to 100 on its own, so together they could still exceed it. The
            // user load keeps its value and the system load gets what is left: a factor of 12
            // turns 7 and 3 into 84 and 36, and the system load is then cut to 16.
            auto user = (*cpu)["user_load"].get<std::int64_t>();
            (*cpu)["system_load"] = std::min((*cpu)["system_load"].get<std::int64_t>(), 100 - user);
        }
    }
    // The "total" entry is scaled like the interfaces, not summed again, so rounding can set it
    // slightly apart from their sum.
    if (auto network = data.find("network"); network != data.end() && network->is_array())
        for (auto& entry : *network)
            scale_members(entry, {"rx", "tx"}, factor);
    for (const char* section : {"disk", "space"}) {
        auto it = data.find(section);
        if (it == data.end())
            continue;
        // A section may be a plain list of entries, or an object whose members are lists and a
        // total. In the second form each member is scaled by the same factor, which keeps the
        // total in step with its parts.
        if (it->is_array()) {
            scale_io(*it, factor);
            continue;
        }
        for (auto& [key, value] : it->items())
            scale_io(value, factor);
    }
}

nlohmann::json utilization(ApiCall& call) {
    if (call.method != "get")
        return dsm_failure(dsm_error::no_such_method);
    const auto& document = call.state.scenario().document;
    auto it = document.find("utilization");
    // A copy, so the swing starts from the unscaled figures at each request: a factor of 2 twice
    // in a row gives double both times, not four times.
    nlohmann::json data = it != document.end() && it->is_object() ? *it : default_utilization();
    auto factors = document.find("utilization_swing");
    if (factors != document.end() && factors->is_array() && !factors->empty()) {
        // A turn is taken only when there are factors to choose from. The remainder wraps the
        // list: with three factors, turn 3 uses index 0.
        auto turn = call.state.take_turn("utilization");
        const auto& factor = (*factors)[turn % factors->size()];
        // A factor that is not a number still uses up its turn, and that request shows the figures
        // unscaled.
        if (factor.is_number())
            swing(data, factor.get<double>());
    }
    // Set last, so it replaces any "time" the scenario's own object carries.
    data["time"] = call.state.unix_now();
    return dsm_success(std::move(data));
}

} // namespace

// SYNO.DSM.Info asks only for a session, while the other two ask for an administrator.
// CompoundRequestAnswersEachElement relies on this difference.
void register_system_apis(ApiTable& table, const Scenario&) {
    table.add({.name = "SYNO.DSM.Info",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 2,
               .access = Access::session,
               .handler = dsm_info});
    table.add({.name = "SYNO.Core.System",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 3,
               .access = Access::admin,
               .handler = core_system});
    table.add({.name = "SYNO.Core.System.Utilization",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = utilization,
               .request_format = "JSON"});
}

} // namespace orvane::fake_dsm
