// The fake's log, log status, current-connection and utilization APIs: paging, log types,
// counters, the fake's own sessions among the connections, figures that swing, and the
// administrator rule.

#include "tests/fake_dsm/tests/fake_dsm_fixture.hpp"

#include <fstream>
#include <set>
#include <sstream>

namespace orvane::fake_dsm::testing {
namespace {

using nlohmann::json;

// Builds a log list request; paging and filter parameters go in extra, after the fixed ones.
// Without them the fake's own defaults apply.
Params logs(Params extra = {}) {
    Params params{{"api", "SYNO.Core.SyslogClient.Log"}, {"version", "1"}, {"method", "list"}};
    params.insert(params.end(), extra.begin(), extra.end());
    return params;
}

// The method is a parameter because the status API answers several: cnt_get for the counts and
// latestlog_get for the newest entries.
Params log_status(const char* method) {
    return {{"api", "SYNO.Core.SyslogClient.Status"}, {"version", "1"}, {"method", method}};
}

Params connections(Params extra = {}) {
    Params params{{"api", "SYNO.Core.CurrentConnection"}, {"version", "1"}, {"method", "list"}};
    params.insert(params.end(), extra.begin(), extra.end());
    return params;
}

// Keeps the order of the items, so two pages can be compared as lists. An item without a
// description counts as an empty string and does not throw.
std::vector<std::string> descriptions(const json& items) {
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item.value("descr", ""));
    return out;
}

// Reads the demo scenario from the path in the FAKE_DSM_DEMO_SCENARIO macro, which the build has
// to define. If the scenario is refused, the failure is recorded and the default one is returned,
// so the caller can still start. Text that is not JSON, including the empty text of a file that
// cannot be opened, makes json::parse throw.
Scenario demo_scenario() {
    std::ifstream file(FAKE_DSM_DEMO_SCENARIO);
    std::stringstream text;
    text << file.rdbuf();
    auto scenario = parse_scenario(json::parse(text.str()));
    EXPECT_TRUE(scenario) << scenario.error();
    return scenario ? *scenario : default_scenario();
}

class MonitorApiTest : public FakeDsmTest {};

TEST_F(MonitorApiTest, LogListPagesNewestFirstAndFiltersByLogType) {
    start();
    auto admin = login("admin", "admin-pass");
    auto all = entry(admin, logs());
    ASSERT_EQ(all["success"], true) << all.dump();
    const auto& items = all["data"]["items"];
    // An ASSERT, since the paging check below indexes items 5 to 7.
    ASSERT_EQ(items.size(), 24u);
    EXPECT_EQ(all["data"]["total"], 24);
    // The times are compared as text, so they must be written in a form whose text order is time
    // order. The comparison is strict: two entries with the same time would fail.
    for (std::size_t i = 1; i < items.size(); ++i)
        EXPECT_GT(items[i - 1]["time"].get<std::string>(), items[i]["time"].get<std::string>());
    // The list reply has three counters where cnt_get tells four levels apart, yet together they
    // must still cover all 24 entries.
    EXPECT_EQ(all["data"]["infoCount"].get<int>() + all["data"]["warnCount"].get<int>() +
                  all["data"]["errorCount"].get<int>(),
              24);

    // Offset 5 with limit 3 must give entries 5, 6 and 7 of the full list. The total stays 24
    // because it counts the matching entries, not those on the page.
    auto page = entry(admin, logs({{"offset", "5"}, {"limit", "3"}}));
    EXPECT_EQ(descriptions(page["data"]["items"]),
              (std::vector<std::string>{descriptions(items)[5], descriptions(items)[6],
                                        descriptions(items)[7]}));
    EXPECT_EQ(page["data"]["total"], 24);
    // A limit of -1 means no limit, and an offset past the end gives an empty page, not an error.
    EXPECT_EQ(entry(admin, logs({{"limit", "-1"}}))["data"]["items"].size(), 24u);
    EXPECT_TRUE(entry(admin, logs({{"offset", "99"}}))["data"]["items"].empty());

    auto general = entry(admin, logs({{"logtype", "general"}}));
    // More than 0 and fewer than 24, so the filter lets some entries through and holds others
    // back. This also keeps the loop below from passing on an empty list.
    ASSERT_GT(general["data"]["total"].get<int>(), 0);
    EXPECT_LT(general["data"]["total"].get<int>(), 24);
    for (const auto& item : general["data"]["items"])
        EXPECT_EQ(item["logtype"], "general");
    // Types can be joined with a comma: general and connection together make up the whole log. A
    // JSON-quoted type must give the same total as a plain one.
    EXPECT_EQ(entry(admin, logs({{"logtype", "general,connection"}}))["data"]["total"], 24);
    EXPECT_EQ(entry(admin, logs({{"logtype", "\"general\""}}))["data"]["total"],
              general["data"]["total"]);

    // An empty offset is refused like any other text that is not a whole number; it does not fall
    // back to the default.
    for (const char* bad : {"x", "1.5", ""})
        EXPECT_EQ(error_code(entry(admin, logs({{"offset", bad}}))), 120) << bad;
}

TEST_F(MonitorApiTest, StatusCountsEveryLevelAndGivesTheLatestEntries) {
    start();
    auto admin = login("admin", "admin-pass");
    auto counts = entry(admin, log_status("cnt_get"))["data"];
    // The four levels add up to the total: 3 + 3 + 12 + 6 = 24.
    EXPECT_EQ(counts, json::parse(R"({"crit":3,"err":3,"info":12,"total":24,"warn":6})"));
    auto latest = entry(admin, log_status("latestlog_get"))["data"]["items"];
    auto listed = entry(admin, logs({{"limit", "10"}}))["data"]["items"];
    // The latest entries must be exactly the first ten of the log list, in the same order and with
    // the same fields.
    EXPECT_EQ(latest, listed);
    // The method list belongs to the log API; under the status API it is unknown and gives 103.
    EXPECT_EQ(error_code(entry(admin, log_status("list"))), 103);
}

TEST_F(MonitorApiTest, ConnectionsListTheFakesOwnSessionsFirst) {
    start();
    auto admin = login("admin", "admin-pass");
    auto list = entry(admin, connections());
    ASSERT_EQ(list["success"], true) << list.dump();
    const auto& items = list["data"]["items"];
    // The login made above is one of the three, and it comes first with the address of this test's
    // own client.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(list["data"]["total"], 3);
    EXPECT_EQ(items[0]["who"], "admin");
    EXPECT_EQ(items[0]["from"], "127.0.0.1");
    EXPECT_EQ(items[0]["type"], "DSM");
    EXPECT_EQ(items[1]["who"], "alice");
    EXPECT_EQ(items[1]["type"], "SMB");
    for (const auto& item : items) {
        // The reply must give a finished time of 19 characters and must not show a seconds_ago
        // field.
        EXPECT_FALSE(item.contains("seconds_ago"));
        EXPECT_EQ(item["time"].get<std::string>().size(), 19u) << item.dump();
    }
    // The second entry alone, compared as a whole array so that an extra item would fail too. As
    // with the log, the total ignores paging.
    auto second = entry(admin, connections({{"offset", "1"}, {"limit", "1"}}));
    EXPECT_EQ(second["data"]["items"], json::array({items[1]}));
    EXPECT_EQ(second["data"]["total"], 3);
    EXPECT_EQ(error_code(entry(admin, connections({{"limit", "many"}}))), 120);
}

// Alice logs in successfully, since entry needs the data of her reply; the 105 therefore comes
// from each API and not from the login.
TEST_F(MonitorApiTest, OnlyAdministratorsMayReadThem) {
    start();
    auto alice = login("alice", "alice-pass");
    for (const auto& params :
         {logs(), log_status("cnt_get"), log_status("latestlog_get"), connections()})
        EXPECT_EQ(error_code(entry(alice, params)), 105);
}

TEST_F(MonitorApiTest, DemoHasHundredsOfLogLinesOfEveryLevelAndSeveralConnections) {
    start(demo_scenario());
    auto demo = login("demo", "demo-password");
    auto list = entry(demo, logs({{"limit", "-1"}}));
    // The limit of -1 must return everything, as the set of levels below is gathered from the
    // items and not from the counters.
    ASSERT_EQ(list["data"]["total"], 260);
    std::set<std::string> levels;
    for (const auto& item : list["data"]["items"])
        levels.insert(item["level"].get<std::string>());
    EXPECT_EQ(levels, (std::set<std::string>{"crit", "err", "info", "warn"}));
    // A limit below the total of 260 is honoured in full, with no smaller cap on the page size.
    EXPECT_EQ(entry(demo, logs({{"limit", "200"}}))["data"]["items"].size(), 200u);
    auto people = entry(demo, connections());
    EXPECT_EQ(people["data"]["total"], 6);
    EXPECT_EQ(people["data"]["items"][0]["who"], "demo");
}

TEST_F(MonitorApiTest, UtilizationHasTheRealShapeAndSwingsFromOneRequestToTheNext) {
    auto scenario = default_scenario();
    // The factors apply to one request after another: 1 for the first, 2.5 for the second, then 1
    // again for the third.
    scenario.document["utilization_swing"] = {1, 2.5};
    start(scenario);
    auto admin = login("admin", "admin-pass");
    auto first = entry(admin, utilization())["data"];
    EXPECT_EQ(first["network"][0]["device"], "total");
    EXPECT_EQ(first["disk"]["disk"].size(), 2u);
    EXPECT_EQ(first["disk"]["total"]["read_byte"], 77824);
    EXPECT_EQ(first["space"]["volume"][0]["write_byte"], 16384);

    auto second = entry(admin, utilization())["data"];
    EXPECT_EQ(second["cpu"]["user_load"], 18); // 7 x 2.5, rounded
    EXPECT_EQ(second["network"][0]["rx"], 460800);
    EXPECT_EQ(second["network"][1]["rx"], 460800);
    EXPECT_EQ(second["disk"]["disk"][0]["read_byte"], 102400);
    EXPECT_EQ(second["disk"]["total"]["write_access"], 10);
    // The volume total swings by the same factor as the disks: 77824 x 2.5 = 194560.
    EXPECT_EQ(second["space"]["total"]["read_byte"], 194560);
    // Memory does not take part in the swing, so the whole block must be equal in both answers.
    EXPECT_EQ(second["memory"], first["memory"]);

    auto third = entry(admin, utilization())["data"];
    // The time stamp may differ between the two answers; without it the third must equal the
    // first, which shows that the two factors repeat.
    third.erase("time");
    first.erase("time");
    EXPECT_EQ(third, first);
}

} // namespace
} // namespace orvane::fake_dsm::testing
