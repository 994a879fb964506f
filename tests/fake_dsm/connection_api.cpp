// SYNO.Core.CurrentConnection list: who is connected to the NAS now. The fake's own sessions
// come first (newest first, each from the address it logged in from), then the scenario's
// "connections" list, each entry as DSM writes it, where `seconds_ago` stands for `time`:
//
//     [{"who": "maria", "from": "192.168.1.31", "type": "SMB", "descr": "photo",
//       "seconds_ago": 5400}, ...]

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/clock_text.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/paging.hpp"

#include <algorithm>
#include <vector>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// Start of the made-up process ids, numbered upwards through one reply.
constexpr int first_pid = 21'000;

json default_connections() {
    return json::parse(R"([
        {"who": "alice", "from": "192.168.1.31", "type": "SMB", "descr": "homes",
         "seconds_ago": 5400},
        {"who": "admin", "from": "192.168.1.20", "type": "SSH", "descr": "SSH",
         "seconds_ago": 720}
    ])");
}

// `pid` is taken by reference so that the scenario's entries go on counting where the sessions
// stop. With two sessions they get 21000 and 21001, and the next free number is 21002.
json session_entries(const DsmState& state, int& pid) {
    std::vector<const Session*> sessions;
    for (const auto& [sid, session] : state.sessions())
        sessions.push_back(&session);
    // Stable, so logins within the same second keep the order in which the state holds them.
    // Numbering follows the sort, so a new login takes 21000 and shifts the others.
    std::stable_sort(sessions.begin(), sessions.end(), [](const Session* a, const Session* b) {
        return a->login_unix_time > b->login_unix_time;
    });
    json entries = json::array();
    for (const Session* session : sessions)
        entries.push_back({{"can_be_kicked", true},
                           {"descr", "DSM"},
                           {"from", session->peer_address},
                           {"pid", pid++},
                           {"time", clock_text(session->login_unix_time, log_time_format)},
                           {"type", "DSM"},
                           {"who", session->account}});
    return entries;
}

json scenario_entries(const DsmState& state, int& pid) {
    const auto& document = state.scenario().document;
    auto it = document.find("connections");
    // Only a missing or non-list section brings in the defaults; an empty list is kept and means
    // no other connections.
    json listed = it != document.end() && it->is_array() ? *it : default_connections();
    json entries = json::array();
    // Each entry is a copy, since the code below rewrites it and the scenario must stay unchanged
    // for the next call.
    for (json entry : listed) {
        if (!entry.is_object())
            continue;
        // Without `seconds_ago` an entry keeps whatever `time` it has. A value that is not a
        // number counts as 0, which means now.
        if (auto ago = entry.find("seconds_ago"); ago != entry.end()) {
            auto seconds = ago->is_number() ? ago->get<std::int64_t>() : 0;
            // The seconds are read before this, because erasing ends the iterator's validity. At
            // 12:00:00, 5400 seconds ago becomes 10:30:00 in `time`.
            entry.erase(ago);
            entry["time"] = clock_text(state.unix_now() - seconds, log_time_format);
        }
        // An entry with its own `pid` keeps it and uses up no number; duplicates are not looked
        // for.
        if (!entry.contains("pid"))
            entry["pid"] = pid++;
        if (!entry.contains("can_be_kicked"))
            entry["can_be_kicked"] = true;
        entries.push_back(std::move(entry));
    }
    return entries;
}

json connection_list(ApiCall& call) {
    if (call.method != "list")
        return dsm_failure(dsm_error::no_such_method);
    // The page is checked before any list is built, so a bad request costs nothing more.
    auto page = requested_page(call);
    if (!page)
        return dsm_failure(dsm_error::invalid_parameter);
    // Counting restarts with each call. All entries are numbered before the page is cut, so an
    // entry's pid does not depend on the page asked for.
    int pid = first_pid;
    json entries = session_entries(call.state, pid);
    for (auto& entry : scenario_entries(call.state, pid))
        entries.push_back(std::move(entry));
    // `total` counts the whole list, not the page, so a client can tell whether more remains.
    return dsm_success({{"items", page_of(entries, *page)},
                        {"total", entries.size()},
                        {"systime", clock_text(call.state.unix_now(), log_time_format)}});
}

} // namespace

void register_connection_api(ApiTable& table, const Scenario&) {
    table.add({.name = "SYNO.Core.CurrentConnection",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = connection_list});
}

} // namespace orvane::fake_dsm
