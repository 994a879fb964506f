// nas_get_system_info against the fake NAS: the requests as sent, members left null by failed
// requests, and the answer without a session.

#include "monitor/monitor_commands.hpp"
#include "monitor/system_info.hpp"
#include "tests/support/logged_in_nas.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace orvane {
namespace {

using fake_dsm::Fault;
using fake_dsm::FaultAction;
using nlohmann::json;
using Query = std::map<std::string, std::string>;

// These stand in the order in which read_system_replies sends its requests, and the tests compare
// the log in that order.
const std::string dsm_info_api = "SYNO.DSM.Info";
const std::string utilization_api = "SYNO.Core.System.Utilization";
const std::string storage_api = "SYNO.Storage.CGI.Storage";
const std::string package_api = "SYNO.Core.Package";

// The whole query of one request, _sid included, so a call that lost its session id would not
// match.
Query sent(const std::string& api, const std::string& version, const std::string& method) {
    return {{"_sid", "<secret>"}, {"api", api}, {"method", method}, {"version", version}};
}

// Runs the coroutine directly and not through the table, as it has no arguments to check.
// system_info suits tests that expect an answer; apis_sent reduces the log to the order of the
// calls.
class SystemInfoTest : public testing::LoggedInNas {
  protected:
    json system_info() {
        auto result = run(nas_get_system_info(session));
        // The streamed message is evaluated only when the check fails, so error() is not called on
        // a success.
        EXPECT_TRUE(result) << result.error();
        return result ? json(*result) : json();
    }

    std::vector<std::string> apis_sent() {
        std::vector<std::string> apis;
        // A request without an api parameter still takes its place as an empty text, so the
        // positions in the list stay true.
        for (const auto& request : dsm->requests())
            apis.push_back(request.param("api").value_or(""));
        return apis;
    }
};

TEST_F(SystemInfoTest, SendsTheFourRequestsInOrderAndAnswersTheirData) {
    start_fake();
    log_in("admin", "admin-pass");
    auto result = run(nas_get_system_info(session));
    ASSERT_TRUE(result) << result.error();

    auto log = dsm->requests();
    // This has to stop the test: the loop below runs to the log's size, and a fifth request would
    // index past the end of expected.
    ASSERT_EQ(log.size(), 4u);
    // The first and last requests are built by get_dsm_info and list_installed_packages and use
    // version 2; the two whose parameters stand in system_info_command.cpp use version 1.
    const std::vector<Query> expected = {
        sent(dsm_info_api, "2", "getinfo"), sent(utilization_api, "1", "get"),
        sent(storage_api, "1", "load_info"), sent(package_api, "2", "list")};
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].method, "GET");
        EXPECT_EQ(log[i].path, "/webapi/entry.cgi");
        EXPECT_EQ(log[i].query, expected[i]) << "request " << i + 1;
        // A GET carries its parameters in the query, so nothing may land in the form.
        EXPECT_TRUE(log[i].form.empty());
    }
    // One session client: the four go over one kept-open connection.
    EXPECT_EQ(log.front().connection_id, log.back().connection_id);

    // The members as written to the page, in ascending order.
    EXPECT_EQ(result->dump().find(R"({"dsm":)"), 0u);
    json info(*result);
    std::vector<std::string> keys;
    for (const auto& item : info.items())
        keys.push_back(item.key());
    // A json object walks its keys in ascending order however they were written, so this checks
    // which members exist; the dump above is what checks that dsm is written first.
    EXPECT_EQ(keys, (std::vector<std::string>{"dsm", "packages", "storage", "utilization"}));

    EXPECT_EQ(info["dsm"]["model"], "DS920+");
    EXPECT_EQ(info["dsm"]["version_string"], "DSM 7.2.1-69057 Update 5");
    EXPECT_EQ(info["utilization"]["cpu"]["user_load"], 7);
    EXPECT_EQ(info["storage"]["volumes"][0]["vol_path"], "/volume1");
    EXPECT_EQ(info["storage"]["disks"].size(), 2u);
    // The package reply's data has a packages member of its own, hence the doubled name.
    EXPECT_EQ(info["packages"]["packages"].size(), 3u);
    // data_of takes only the data out of a reply, so its success flag does not reach the page.
    EXPECT_FALSE(info.contains("success"));
}

// Without log_in the slot is empty, and the command returns before read_system_replies is called.
TEST_F(SystemInfoTest, WithoutASessionAnswersNotConnectedAndSendsNothing) {
    start_fake();
    auto result = run(nas_get_system_info(session));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Not connected");
    EXPECT_TRUE(dsm->requests().empty());
}

// The API to break, the way it breaks, and the member of the answer that must turn null for it.
struct FailedRequest {
    std::string name;
    std::string api;
    FaultAction action;
    std::string member;
};

void PrintTo(const FailedRequest& value, std::ostream* out) {
    *out << value.name;
}

class OneRequestFails : public SystemInfoTest,
                        public ::testing::WithParamInterface<FailedRequest> {};

TEST_P(OneRequestFails, LeavesItsMemberNullAndStillSendsTheRest) {
    start_fake();
    // The stalled request ends only by this timeout, so it bounds how long that case takes.
    log_in("admin", "admin-pass", std::chrono::milliseconds(800));
    dsm->add_fault(Fault{.api = GetParam().api, .action = GetParam().action});
    json info = system_info();

    // All four are logged although one broke, because kept turns a failed read into null and the
    // next one is sent regardless.
    EXPECT_EQ(apis_sent(),
              (std::vector<std::string>{dsm_info_api, utilization_api, storage_api, package_api}));
    for (const char* member : {"dsm", "packages", "storage", "utilization"}) {
        // The right side is a std::string, so the texts are compared and not the pointers.
        if (member == GetParam().member)
            EXPECT_TRUE(info[member].is_null()) << member;
        else
            EXPECT_TRUE(info[member].is_object()) << member;
    }
}

// Each of the four requests is broken in turn and in its own way: a body that is not JSON, a
// timeout, JSON cut short and a connection closed within the body. To kept they are all the same,
// a result without a value.
INSTANTIATE_TEST_SUITE_P(
    Requests, OneRequestFails,
    ::testing::Values(
        FailedRequest{"InfoNotJson", dsm_info_api, FaultAction::non_json_body, "dsm"},
        FailedRequest{"UtilizationTimesOut", utilization_api, FaultAction::stall, "utilization"},
        FailedRequest{"StorageCut", storage_api, FaultAction::truncated_body, "storage"},
        FailedRequest{"PackagesCutOff", package_api, FaultAction::close_mid_body, "packages"}),
    [](const auto& info) { return info.param.name; });

// Nothing fails in transport here. A refusal is a whole reply without data, so kept passes it on
// and it is data_of that makes it null.
TEST_F(SystemInfoTest, ARefusedRequestGivesNullWhileTheOthersCarryTheirData) {
    // alice is no administrator: DSM refuses her utilization, storage and packages with 105.
    start_fake();
    log_in("alice", "alice-pass");
    json info = system_info();
    EXPECT_EQ(info["dsm"]["hostname"], "fake-nas");
    EXPECT_TRUE(info["utilization"].is_null());
    EXPECT_TRUE(info["storage"].is_null());
    EXPECT_TRUE(info["packages"].is_null());
}

TEST_F(SystemInfoTest, AnUnreachableNasGivesFourNullMembers) {
    start_fake();
    log_in("admin", "admin-pass", std::chrono::milliseconds(500));
    // A fault that names no api meets whichever request comes, so each of the four is cut off.
    dsm->add_fault(Fault{.action = FaultAction::close_at_once});
    json info = system_info();
    // The command still succeeds: a NAS lost after the login shows as four nulls, while "Not
    // connected" is the answer to an empty slot.
    EXPECT_EQ(info, json::parse(R"({"dsm":null,"packages":null,"storage":null,
                                    "utilization":null})"));
}

// Needs neither a fake nor a session. The data is taken whatever success says: storage has success
// false and its array is copied all the same. The other three end as null by different ways: a
// data that is null, a data that is missing, and a reply that is itself null.
TEST(SystemInfoAnswer, CopiesEachDataMemberAsItIs) {
    SystemReplies replies{json::parse(R"({"success":true,"data":null})"),
                          json::parse(R"({"success":false,"error":{"code":105}})"),
                          json::parse(R"({"success":false,"data":[1,"two"]})"), json()};
    EXPECT_EQ(system_info_answer(replies),
              json::parse(R"({"dsm":null,"packages":null,"storage":[1,"two"],
                              "utilization":null})"));
}

} // namespace
} // namespace orvane
