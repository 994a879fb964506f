// The log and connection commands against the fake NAS, called as the page calls them (JSON
// arguments through the module's table): the parameters each sends, the refusals of the
// argument check before anything is sent, and the NAS's own refusal answered as a value.

#include "monitor/monitor_table.hpp"
#include "tests/support/logged_in_nas.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace orvane {
namespace {

using fake_dsm::Fault;
using fake_dsm::FaultAction;
using nlohmann::json;
using Query = std::map<std::string, std::string>;

// Reaches a command by its name in the table and with JSON text, so the argument check and the
// coroutine are both exercised. Each test starts the fake before it logs in, because log_in takes
// the port from the running fake.
class LogCommandsTest : public testing::LoggedInNas {
  protected:
    // The command `name` of the module's table with the page's `arguments`.
    CommandResult call(std::string_view name, const std::string& arguments) {
        auto entry = std::find_if(monitor_commands.begin(), monitor_commands.end(),
                                  [&](const CommandEntry& row) { return row.name == name; });
        EXPECT_NE(entry, monitor_commands.end()) << name;
        // The reader is given the command's name as well as the text, because a refusal names the
        // command it was for.
        CommandArguments read(entry->name, arguments, PayloadForm::json);
        SharedState shared(session);
        // run drives the I/O context until the coroutine has ended, so the result is complete when
        // it comes back.
        return run(entry->run_async(entry->argument_keys(), read, shared));
    }
};

// One case: the command and the JSON the page passes, and the query the NAS must then receive.
struct SentCase {
    const char* name;
    const char* command;
    const char* arguments;
    Query query; // beside _sid
};

// GoogleTest finds this by argument-dependent lookup and prints a case by its name instead of its
// raw bytes.
void PrintTo(const SentCase& value, std::ostream* out) {
    *out << value.name;
}

// Adds the members that the requests here have in common to those a case gives. insert leaves a
// key alone that more already holds, so a case's own value would win. _sid is part of the
// comparison: a request sent without it fails the test.
Query with_request(const char* api, const char* method, Query more = {}) {
    more.insert({{"api", api}, {"version", "1"}, {"method", method}, {"_sid", "<secret>"}});
    return more;
}

constexpr const char* log_api = "SYNO.Core.SyslogClient.Log";
constexpr const char* status_api = "SYNO.Core.SyslogClient.Status";
constexpr const char* connection_api = "SYNO.Core.CurrentConnection";

class SendsItsParameters : public LogCommandsTest,
                           public ::testing::WithParamInterface<SentCase> {};

// The query is compared as a whole map, so a parameter too many fails the test just as a missing
// one does.
TEST_P(SendsItsParameters, AsTheTableSays) {
    start_fake();
    log_in("admin", "admin-pass");
    auto result = call(GetParam().command, GetParam().arguments);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(json(*result)["success"], true);
    auto log = dsm->requests();
    // log_in has cleared its own requests from the log, so what is left is the command's one
    // request.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].path, "/webapi/entry.cgi");
    EXPECT_EQ(log[0].query, GetParam().query);
}

// An omitted argument and an explicit null both take the default, while an empty logtype is a
// value of its own and drops the parameter. 4294967295 is the largest 32-bit unsigned number and
// must arrive unchanged.
INSTANTIATE_TEST_SUITE_P(
    Commands, SendsItsParameters,
    ::testing::Values(
        SentCase{"LogsByDefault", "nas_get_logs", "{}",
                 with_request(log_api, "list",
                              {{"offset", "0"}, {"limit", "100"}, {"logtype", "general"}})},
        SentCase{"LogsOfEveryTypeForTheEmptyType", "nas_get_logs",
                 R"({"offset":0,"limit":200,"logtype":""})",
                 with_request(log_api, "list", {{"offset", "0"}, {"limit", "200"}})},
        SentCase{"LogsWithNullsTakeTheDefaults", "nas_get_logs",
                 R"({"offset":null,"limit":null,"logtype":null})",
                 with_request(log_api, "list",
                              {{"offset", "0"}, {"limit", "100"}, {"logtype", "general"}})},
        SentCase{
            "LogsAsAsked", "nas_get_logs",
            R"({"offset":4294967295,"limit":7,"logtype":"connection"})",
            with_request(log_api, "list",
                         {{"offset", "4294967295"}, {"limit", "7"}, {"logtype", "connection"}})},
        SentCase{"LogStatus", "nas_get_log_status", "{}", with_request(status_api, "cnt_get")},
        SentCase{"LatestLogs", "nas_get_latest_logs", "{}",
                 with_request(status_api, "latestlog_get")},
        SentCase{"ConnectionsByDefault", "nas_get_connections", "{}",
                 with_request(connection_api, "list", {{"offset", "0"}, {"limit", "50"}})},
        SentCase{"ConnectionsAsAsked", "nas_get_connections", R"({"offset":10,"limit":5})",
                 with_request(connection_api, "list", {{"offset", "10"}, {"limit", "5"}})}),
    [](const auto& info) { return std::string(info.param.name); });

// The session is logged in, so a refusal cannot come from a missing session and must come from the
// argument check.
TEST_F(LogCommandsTest, RefusesBadArgumentsBeforeSendingAnything) {
    start_fake();
    log_in("admin", "admin-pass");
    // The rows hold a negative number, a fraction, a number in quotes, 4294967296, which is one
    // past the largest 32-bit unsigned value, and a number where a text is wanted.
    const std::pair<const char*, const char*> refused[] = {
        {"nas_get_logs", R"({"limit":-1})"},    {"nas_get_logs", R"({"offset":1.5})"},
        {"nas_get_logs", R"({"limit":"100"})"}, {"nas_get_logs", R"({"limit":4294967296})"},
        {"nas_get_logs", R"({"logtype":5})"},   {"nas_get_connections", R"({"offset":-3})"},
    };
    for (const auto& [command, arguments] : refused) {
        auto result = call(command, arguments);
        ASSERT_FALSE(result) << command << " " << arguments;
        // The opening words and the command in backquotes are pinned; the wording between them is
        // left free.
        EXPECT_TRUE(result.error().starts_with("invalid args `"))
            << command << " " << arguments << ": " << result.error();
        EXPECT_NE(result.error().find(std::string("for command `") + command + "`"),
                  std::string::npos)
            << result.error();
    }
    // Looked at once after the loop: a request from any of the six calls would still be in the
    // log.
    EXPECT_TRUE(dsm->requests().empty());
}

// A refusal by DSM arrives as an ordinary JSON reply, so the command succeeds and the page reads
// the error member itself.
TEST_F(LogCommandsTest, ANasRefusalIsAnsweredAsTheNasGaveIt) {
    start_fake();
    log_in("alice", "alice-pass"); // no administrator: DSM answers 105
    for (const char* command :
         {"nas_get_logs", "nas_get_log_status", "nas_get_latest_logs", "nas_get_connections"}) {
        auto result = call(command, "{}");
        ASSERT_TRUE(result) << command << ": " << result.error();
        // Compared as text, so the order of the members counts too: error before success.
        EXPECT_EQ(result->dump(), R"({"error":{"code":105},"success":false})") << command;
    }
}

TEST_F(LogCommandsTest, AnswersTheRepliesWholeAndTransportFailuresAsTheirText) {
    start_fake();
    // The short timeout keeps the stalled request below from holding the test for the default
    // twenty seconds.
    log_in("admin", "admin-pass", std::chrono::milliseconds(800));
    auto logs = call("nas_get_logs", R"({"limit":2,"logtype":""})");
    ASSERT_TRUE(logs) << logs.error();
    json reply(*logs);
    // The limit of 2 shortens the list of items, while total still counts the 24 entries there
    // are.
    EXPECT_EQ(reply["data"]["items"].size(), 2u);
    EXPECT_EQ(reply["data"]["total"], 24);
    auto connections = call("nas_get_connections", "{}");
    ASSERT_TRUE(connections);
    EXPECT_EQ(json(*connections)["data"]["items"][0]["who"], "admin");

    // The fault is spent on one request. The 502 page does arrive, but it is not JSON, so the
    // failure is reported as a parse error.
    dsm->add_fault(Fault{.api = log_api, .action = FaultAction::html_502, .times = 1});
    auto broken = call("nas_get_logs", "{}");
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().starts_with("JSON parse error: ")) << broken.error();
    // A stalled request gets no reply and ends by its 800 ms timeout, which makes it a network
    // error and not a parse error.
    dsm->add_fault(Fault{.api = connection_api, .action = FaultAction::stall, .times = 1});
    auto stalled = call("nas_get_connections", "{}");
    ASSERT_FALSE(stalled);
    EXPECT_TRUE(stalled.error().starts_with("Network error: ")) << stalled.error();
    // The session id travels in the request's query, so an error text that quoted the URL would
    // show it on the page.
    EXPECT_EQ(stalled.error().find("_sid"), std::string::npos);
}

} // namespace
} // namespace orvane
