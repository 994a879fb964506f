// SYNO.Core.SyslogClient.Log (list) and SYNO.Core.SyslogClient.Status (cnt_get, latestlog_get):
// the NAS's own log. A scenario's "logs" object writes it:
//
//     {"count": 260, "every_seconds": 1380,
//      "lines": [{"level": "info", "logtype": "general", "who": "SYSTEM", "descr": "..."}, ...]}
//
// gives `count` entries, newest first, the lines taken in turn, one entry every `every_seconds`
// back from when the scenario was put in place (a line's own `time` is kept). `count` defaults
// to the number of lines. Without the object the NAS has a day of built-in lines.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/clock_text.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/paging.hpp"

#include <set>
#include <sstream>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// The most entries latestlog_get asks page_of for.
constexpr std::size_t latest_shown = 10;

// Leaves out "time" on purpose of the caller's use: all_entries stamps entries that have none.
json line(const char* level, const char* logtype, const char* who, const char* descr) {
    return {{"level", level}, {"logtype", logtype}, {"who", who}, {"descr", descr}};
}

// Eight lines repeated to 24 entries, so each line appears three times, one hour apart, and the
// oldest is 23 hours before the scenario start. By level that makes 12 info, 6 warn, 3 err and 3
// crit.
json default_logs() {
    return {{"count", 24},
            {"every_seconds", 3600},
            {"lines",
             {line("info", "connection", "admin",
                   "User [admin] logged in from [192.168.1.20] via [DSM]."),
              line("info", "general", "SYSTEM", "System successfully started the [SSH] service."),
              line("warn", "general", "SYSTEM",
                   "The temperature of [Drive 2] is higher than the recommended value."),
              line("info", "connection", "admin", "User [admin] logged out the server."),
              line("err", "general", "SYSTEM",
                   "Failed to update the DDNS record of [fake-nas.example.net]."),
              line("crit", "general", "SYSTEM", "[Drive 1] has reached the bad sector threshold."),
              line("warn", "connection", "SYSTEM",
                   "User [guest] from [192.168.1.77] failed to log in via [SMB]."),
              line("info", "general", "admin", "Scheduled task [Weekly scrub] started.")}}};
}

// Every entry of the scenario's log, newest first.
json all_entries(const DsmState& state) {
    const auto& document = state.scenario().document;
    auto it = document.find("logs");
    json logs = it != document.end() && it->is_object() ? *it : default_logs();
    json lines = logs.value("lines", json::array());
    json entries = json::array();
    // Besides answering an empty log, this keeps the remainder below from dividing by zero.
    if (!lines.is_array() || lines.empty())
        return entries;
    auto count = logs.value("count", lines.size());
    auto every = logs.value("every_seconds", std::int64_t{600});
    for (std::size_t i = 0; i < count; ++i) {
        json entry = lines[i % lines.size()];
        // Times count back from the scenario start and not from now, so repeated requests show the
        // same log. With every_seconds 1380, entry 2 is stamped 2760 seconds before the start. The
        // index is cast to a signed type first to keep the arithmetic signed. Entries that are not
        // objects pass through unstamped but still count.
        if (entry.is_object() && !entry.contains("time"))
            entry["time"] =
                clock_text(state.scenario_start_unix() - static_cast<std::int64_t>(i) * every,
                           log_time_format);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Matches by prefix, so "warning", "error" and "critical" fold into the short names. Any other
// level, a missing one, or an entry that is not an object counts as info. The four results are
// also the keys log_status counts under.
std::string level_of(const json& entry) {
    auto level = entry.is_object() ? entry.value("level", "") : "";
    if (level.starts_with("warn"))
        return "warn";
    if (level.starts_with("err"))
        return "err";
    if (level.starts_with("crit"))
        return "crit";
    return "info";
}

// The entries of the asked log types ("general,connection"); all when none is asked.
json of_types(json entries, const std::optional<std::string>& logtype) {
    // An absent and an empty filter mean the same thing. Otherwise names are compared exactly as
    // split at the commas, with no trimming of spaces.
    if (!logtype || logtype->empty())
        return entries;
    std::set<std::string> wanted;
    std::stringstream names(*logtype);
    for (std::string name; std::getline(names, name, ',');)
        wanted.insert(name);
    json kept = json::array();
    // Entries that are not objects are dropped once a type is asked for. Moving them out is fine
    // because the list was taken by value.
    for (auto& entry : entries)
        if (entry.is_object() && wanted.contains(entry.value("logtype", "")))
            kept.push_back(std::move(entry));
    return kept;
}

json log_list(ApiCall& call) {
    if (call.method != "list")
        return dsm_failure(dsm_error::no_such_method);
    auto page = requested_page(call);
    if (!page)
        return dsm_failure(dsm_error::invalid_parameter);
    // Filtering comes before counting and paging, so total and the three level counts describe all
    // matching entries and not just the page sent.
    json entries = of_types(all_entries(call.state), call.text("logtype"));
    std::size_t info = 0, warn = 0, error = 0;
    for (const auto& entry : entries) {
        auto level = level_of(entry);
        (level == "info" ? info : level == "warn" ? warn : error) += 1;
    }
    return dsm_success({{"items", page_of(entries, *page)},
                        {"total", entries.size()},
                        {"infoCount", info},
                        {"warnCount", warn},
                        {"errorCount", error}});
}

// Works on the whole log, with no logtype filter. Unlike log_list, cnt_get reports err and crit
// separately.
json log_status(ApiCall& call) {
    json entries = all_entries(call.state);
    if (call.method == "cnt_get") {
        // Holds a zero for each text level_of can return, so the loop below always finds a number
        // to add to.
        json counts{{"info", 0}, {"warn", 0}, {"err", 0}, {"crit", 0}, {"total", entries.size()}};
        for (const auto& entry : entries)
            counts[level_of(entry)] = counts[level_of(entry)].get<std::size_t>() + 1;
        return dsm_success(std::move(counts));
    }
    if (call.method == "latestlog_get") {
        // Entries are newest first, so the page starting at 0 is the latest. Here total is the
        // number of items sent, whereas in log_list it is the number of matching entries.
        auto items = page_of(entries, Page{0, latest_shown});
        auto total = items.size();
        return dsm_success({{"items", std::move(items)}, {"total", total}});
    }
    return dsm_failure(dsm_error::no_such_method);
}

} // namespace

// Both handlers build the log anew from the call's state at each request, so nothing is taken from
// the Scenario here.
void register_syslog_apis(ApiTable& table, const Scenario&) {
    table.add({.name = "SYNO.Core.SyslogClient.Log",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = log_list});
    table.add({.name = "SYNO.Core.SyslogClient.Status",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = log_status});
}

} // namespace orvane::fake_dsm
