// SYNO.DSM.Info, SYNO.Core.System and SYNO.Core.System.Utilization: who the NAS is and how
// busy it is. A scenario's "utilization" object replaces the built-in figures.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"

#include <ctime>

namespace orvane::fake_dsm {

namespace {

std::string clock_text(std::int64_t unix_time) {
    std::time_t time = static_cast<std::time_t>(unix_time);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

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
                        {"time", clock_text(call.state.unix_now())},
                        {"uptime", info.uptime_seconds},
                        {"version", info.version}};
    if (!info.version_string.empty())
        data["version_string"] = info.version_string;
    return dsm_success(std::move(data));
}

std::string uptime_text(std::int64_t seconds) {
    return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60) + ":" +
           std::to_string(seconds % 60);
}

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
                        {"time", clock_text(call.state.unix_now())},
                        {"up_time", uptime_text(info.uptime_seconds)}});
}

nlohmann::json default_utilization() {
    return {{"cpu", {{"user_load", 7}, {"system_load", 3}, {"other_load", 1}, {"1min_load", 18}}},
            {"memory",
             {{"total_real", 8'058'000},
              {"avail_real", 5'120'000},
              {"buffer", 180'000},
              {"cached", 2'310'000},
              {"total_swap", 4'194'300},
              {"avail_swap", 4'100'000},
              {"real_usage", 18}}},
            {"network",
             {{{"device", "total"}, {"rx", 184'320}, {"tx", 40'960}},
              {{"device", "eth0"}, {"rx", 184'320}, {"tx", 40'960}}}},
            {"disk",
             {{{"device", "sata1"},
               {"display_name", "Drive 1"},
               {"read_byte", 40'960},
               {"write_byte", 8'192},
               {"utilization", 3}}}}};
}

nlohmann::json utilization(ApiCall& call) {
    if (call.method != "get")
        return dsm_failure(dsm_error::no_such_method);
    const auto& document = call.state.scenario().document;
    auto it = document.find("utilization");
    nlohmann::json data = it != document.end() && it->is_object() ? *it : default_utilization();
    data["time"] = call.state.unix_now();
    return dsm_success(std::move(data));
}

} // namespace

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
