// package_list_installed against the fake NAS: the reply handed on, refusals and failures.

#include "packages/package_requests.hpp"
#include "packages/packages_commands.hpp"
#include "tests/support/logged_in_nas.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace orvane {
namespace {

using fake_dsm::Fault;
using fake_dsm::FaultAction;
using nlohmann::json;
using Query = std::map<std::string, std::string>;

// Shared by the expected query and the fault, so both are sure to mean the same API.
const std::string package_api = "SYNO.Core.Package";

// The parameters common to a list request, session id included, so a test can compare the whole
// query as one map. What a request adds on top, such as additional, is put in by the test.
Query sent(const std::string& api, const std::string& version, const std::string& method) {
    return {{"_sid", "<secret>"}, {"api", api}, {"method", method}, {"version", version}};
}

class PackageListInstalled : public testing::LoggedInNas {};

// The screen reads each package's running state, whether it may be started or removed, and its
// folder; DSM sends those only to a request that names them.
TEST_F(PackageListInstalled, AsksForWhatTheScreenReadsAndHandsOnTheReply) {
    start_fake();
    log_in("admin", "admin-pass");
    auto result = run(package_list_installed(session));
    ASSERT_TRUE(result) << result.error();
    json reply(*result);
    EXPECT_EQ(reply["success"], true);
    EXPECT_EQ(reply["data"]["packages"][0]["id"], "FileStation");
    EXPECT_EQ(reply["data"]["packages"][0]["additional"]["startable"], true);
    EXPECT_EQ(reply["data"]["packages"][0]["additional"]["installed_info"]["path"],
              "/volume1/@appstore/FileStation");
    EXPECT_EQ(reply["data"]["total"], 3);
    auto log = dsm->requests();
    // Guards the index below and shows that the list is fetched with a single request.
    ASSERT_EQ(log.size(), 1u);
    auto expected = sent(package_api, "2", "list");
    // Taken from the constant and not spelled out, so the test follows when the list of details is
    // changed.
    expected["additional"] = installed_package_details;
    EXPECT_EQ(log[0].query, expected);
    // The constant is JSON written by hand as text, and this catches a slip in it, such as a lost
    // quote or bracket; parse would throw.
    EXPECT_TRUE(json::parse(installed_package_details).is_array());
}

// The login itself succeeds for this account and only the list is refused, so the result holds a
// value whose success is false.
TEST_F(PackageListInstalled, AnswersARefusalAsAReply) {
    start_fake();
    log_in("alice", "alice-pass");
    auto result = run(package_list_installed(session));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(json(*result), json::parse(R"({"error":{"code":105},"success":false})"));
}

TEST_F(PackageListInstalled, PassesTheRequestLayersTextOn) {
    start_fake();
    log_in("admin", "admin-pass");
    dsm->add_fault(Fault{.api = package_api, .action = FaultAction::non_json_body});
    auto result = run(package_list_installed(session));
    ASSERT_FALSE(result);
    // Only the prefix is fixed; the rest is the parser's message.
    EXPECT_EQ(result.error().rfind("JSON parse error: ", 0), 0u) << result.error();
}

// There is no log_in here on purpose. The empty log shows that the command fails before anything
// reaches the NAS, not after a refused request.
TEST_F(PackageListInstalled, WithoutASessionSendsNothing) {
    start_fake();
    auto result = run(package_list_installed(session));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Not connected");
    EXPECT_TRUE(dsm->requests().empty());
}

} // namespace
} // namespace orvane
