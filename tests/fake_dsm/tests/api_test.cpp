/*
 * Runs the fake NAS and checks what its web API answers over HTTP: paths and version ranges per
 * DSM generation, error codes, compound requests and the information page. A test that talks to
 * the server calls start first, with the default scenario or a changed copy, and only then logs in
 * or sends requests. Replies are mostly compared as parsed JSON, with refusals told apart by their
 * numeric code. Reading scenarios is tested separately, without a server.
 */
#include "tests/fake_dsm/tests/fake_dsm_fixture.hpp"

namespace orvane::fake_dsm::testing {
namespace {

using nlohmann::json;

class ApiTest : public FakeDsmTest {};

// Only the version varies; the account and password stay valid, so a refusal in these tests comes
// from the version or the path.
Params auth_login(const char* version) {
    return {{"api", "SYNO.API.Auth"}, {"version", version},     {"method", "login"},
            {"account", "admin"},     {"passwd", "admin-pass"}, {"session", "Core"}};
}

Params api_info() {
    return {{"api", "SYNO.API.Info"},
            {"version", "1"},
            {"method", "query"},
            {"query", "SYNO.API.Auth,SYNO.DSM.Info"}};
}

TEST_F(ApiTest, Dsm7ServesAuthOnEntryUpToVersion7) {
    start();
    auto info = call("query.cgi", api_info());
    EXPECT_EQ(info["data"]["SYNO.API.Auth"],
              json::parse(R"({"maxVersion":7,"minVersion":1,"path":"entry.cgi"})"));
    EXPECT_TRUE(info["data"].contains("SYNO.DSM.Info"));
    EXPECT_EQ(call("entry.cgi", auth_login("7"))["success"], true);
    // Login also works on auth.cgi here, although the API information names only entry.cgi.
    EXPECT_EQ(call("auth.cgi", auth_login("7"))["success"], true);
    // One above the advertised maxVersion of 7, which gives 104.
    EXPECT_EQ(error_code(call("auth.cgi", auth_login("8"))), 104);
    // Fetched through the client directly because the content type belongs to the HTTP reply and
    // not to its JSON.
    auto reply = client.get(dsm->http_url() + "/webapi/query.cgi?" + form(api_info()));
    EXPECT_EQ(reply.content_type, "application/json; charset=utf-8");
}

TEST_F(ApiTest, Dsm6ServesAuthOnAuthCgiUpToVersion6AsTextPlain) {
    auto scenario = default_scenario();
    scenario.generation = DsmGeneration::dsm6;
    start(scenario);
    auto info = call("query.cgi", api_info());
    EXPECT_EQ(info["data"]["SYNO.API.Auth"],
              json::parse(R"({"maxVersion":6,"minVersion":1,"path":"auth.cgi"})"));
    EXPECT_EQ(call("auth.cgi", auth_login("6"))["success"], true);
    EXPECT_EQ(error_code(call("auth.cgi", auth_login("7"))), 104);
    // The version is valid, so the code is 102, as for an unknown API, and not 104: in this
    // generation entry.cgi does not offer the login API.
    EXPECT_EQ(error_code(call("entry.cgi", auth_login("6"))), 102);
    auto reply = client.get(dsm->http_url() + "/webapi/query.cgi?" + form(api_info()));
    EXPECT_EQ(reply.content_type, "text/plain; charset=\"UTF-8\"");
}

TEST_F(ApiTest, GenericRequestErrors) {
    start();
    auto admin = login("admin", "admin-pass");
    EXPECT_EQ(
        error_code(entry(admin, {{"api", "SYNO.No.Such"}, {"version", "1"}, {"method", "x"}})),
        102);
    // Version 2 is the highest SYNO.DSM.Info accepts, so only the method can be at fault: leaving
    // it out gives 101, and an unknown one gives 103 below.
    EXPECT_EQ(error_code(entry(admin, {{"api", "SYNO.DSM.Info"}, {"version", "2"}})), 101);
    EXPECT_EQ(
        error_code(entry(admin, {{"api", "SYNO.DSM.Info"}, {"version", "2"}, {"method", "x"}})),
        103);
}

// Uses an account that may read SYNO.DSM.Info but not the administrators' utilization API, so one
// element succeeds and the other fails with 105. The outer reply still reports success, and the
// failure shows only in has_fail and in the element itself.
TEST_F(ApiTest, CompoundRequestAnswersEachElement) {
    start();
    auto alice = login("alice", "alice-pass");
    json list = json::parse(R"([
        {"api": "SYNO.DSM.Info", "method": "getinfo", "version": 2},
        {"api": "SYNO.Core.System.Utilization", "method": "get", "version": 1}
    ])");
    auto reply = entry(alice, {{"api", "SYNO.Entry.Request"},
                               {"version", "1"},
                               {"method", "request"},
                               {"stop_when_error", "false"},
                               {"compound", list.dump()}});
    ASSERT_EQ(reply["success"], true) << reply.dump();
    const auto& results = reply["data"]["result"];
    // Stops the test here if the count is wrong, since the checks below index both results.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["success"], true);
    EXPECT_EQ(results[0]["data"]["hostname"], "fake-nas");
    EXPECT_EQ(results[1]["error"]["code"], 105);
    EXPECT_EQ(reply["data"]["has_fail"], true);
}

TEST_F(ApiTest, InformationPageInBothForms) {
    start();
    auto page = client.get(dsm->http_url() + "/webman/info.cgi").json();
    EXPECT_EQ(page["data"]["model"], "DS920+");
    auto scenario = default_scenario();
    scenario.info_page = InfoPageFormat::key_value;
    // The scenario is swapped while the server runs, so the second request to the same address
    // must already show the new format.
    dsm->replace_scenario(scenario);
    auto text = client.get(dsm->http_url() + "/webman/info.cgi").body;
    EXPECT_NE(text.find("unique=synology_geminilake_920+"), std::string::npos) << text;
    EXPECT_NE(text.find("major=7&minor=2&build=69057"), std::string::npos) << text;
}

TEST(Scenario, ReadsTheDemoFileAndRefusesWrongTypes) {
    auto demo = load_scenario_file(FAKE_DSM_DEMO_SCENARIO);
    ASSERT_TRUE(demo.ok()) << demo.error();
    EXPECT_FALSE(demo->accounts.empty());
    EXPECT_FALSE(demo->dsm.model.empty());
    // The text "yes" must be refused, not read as true, and the error must name the member so that
    // a scenario's writer can find it.
    auto wrong = parse_scenario(json::parse(R"({"accounts": [{"name": "x", "is_admin": "yes"}]})"));
    ASSERT_FALSE(wrong.ok());
    EXPECT_NE(wrong.error().find("is_admin"), std::string::npos);
    auto parsed = parse_scenario(json::parse(R"({"generation": "dsm6", "device_token": "absent",
        "session_idle_seconds": 30, "dsm": {"model": "DS218"},
        "accounts": [{"name": "u", "password": "p", "fixed_otp_code": "1"}]})"));
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_TRUE(parsed->is_dsm6());
    EXPECT_EQ(parsed->device_token, DeviceTokenReply::absent);
    EXPECT_EQ(parsed->session_idle_timeout.count(), 30);
    EXPECT_EQ(parsed->dsm.model, "DS218");
    // The account sets no other two-step member, so this shows that fixed_otp_code alone turns
    // two-step login on.
    EXPECT_TRUE(parsed->accounts.at(0).has_two_step());
}

} // namespace
} // namespace orvane::fake_dsm::testing
