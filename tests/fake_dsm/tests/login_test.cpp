/*
 * Checks how sessions begin, are used and end, and which code each refused login gets. A login
 * reply carries a sid and, when asked for, a token; requests to entry.cgi must then present what
 * was issued. The tests change accounts, limits and time-outs in a copy of the default scenario
 * before starting the fake. Time-based rules are driven by advancing the fake's clock, so no test
 * waits for real time to pass.
 */
#include "tests/fake_dsm/tests/fake_dsm_fixture.hpp"

namespace orvane::fake_dsm::testing {
namespace {

using nlohmann::json;

class LoginTest : public FakeDsmTest {};

TEST_F(LoginTest, LoginThenRequestWithTheSidSucceeds) {
    start();
    auto reply = login("admin", "admin-pass");
    // An ASSERT, because a refused reply has no data and the lines below would have nothing to
    // read.
    ASSERT_EQ(reply.value("success", false), true) << reply.dump();
    const auto& data = reply["data"];
    EXPECT_TRUE(data["sid"].is_string());
    EXPECT_TRUE(data["synotoken"].is_string());
    EXPECT_EQ(data["account"], "admin");
    EXPECT_TRUE(data.contains("ik_message"));

    auto info = entry(reply, dsm_info());
    EXPECT_EQ(info["success"], true) << info.dump();
    EXPECT_EQ(info["data"]["model"], "DS920+");
    EXPECT_EQ(info["data"]["version_string"], "DSM 7.2.1-69057 Update 5");
}

TEST_F(LoginTest, WrongOrMissingSidOrTokenGives119) {
    start();
    auto reply = login("admin", "admin-pass");
    auto sid = reply["data"]["sid"].get<std::string>();
    auto token = "X-SYNO-TOKEN: " + reply["data"]["synotoken"].get<std::string>();
    // Builds the request by hand because entry would always add the right sid and token. An empty
    // extra_sid leaves the parameter out altogether, and an empty header list leaves out the
    // token.
    auto with = [&](Params params, const std::string& extra_sid, std::vector<std::string> headers) {
        if (!extra_sid.empty())
            params.emplace_back("_sid", extra_sid);
        return call("entry.cgi", params, headers);
    };
    EXPECT_EQ(error_code(with(dsm_info(), "not-a-sid", {token})), 119);
    EXPECT_EQ(error_code(with(dsm_info(), "", {token})), 119);
    EXPECT_EQ(error_code(with(dsm_info(), sid, {})), 119);
    EXPECT_EQ(error_code(with(dsm_info(), sid, {"X-SYNO-TOKEN: wrong"})), 119);
    // The right pair comes last, so it also shows that the four refused requests did not end the
    // session.
    EXPECT_EQ(with(dsm_info(), sid, {token})["success"], true);
}

// This login does not send enable_syno_token, so the reply has no token. entry then adds no
// header, and the sid alone is enough.
TEST_F(LoginTest, WithoutSynoTokenNoHeaderIsNeeded) {
    start();
    auto reply = call("auth.cgi", {{"api", "SYNO.API.Auth"},
                                   {"version", "3"},
                                   {"method", "login"},
                                   {"account", "alice"},
                                   {"passwd", "alice-pass"},
                                   {"session", "FileStation"},
                                   {"format", "sid"}});
    ASSERT_EQ(reply["success"], true) << reply.dump();
    EXPECT_FALSE(reply["data"].contains("synotoken"));
    EXPECT_EQ(entry(reply, dsm_info())["success"], true);
}

// The login goes to entry.cgi as a POST, with most values wrapped in JSON quotes. They have to be
// unwrapped for the account and password to match, while the plain values of version and session
// must be accepted beside them.
TEST_F(LoginTest, ParametersArriveInTheFormBodyAndJsonQuoted) {
    start();
    auto reply =
        client.post_form(dsm->http_url() + "/webapi/entry.cgi", form({{"api", "\"SYNO.API.Auth\""},
                                                                      {"version", "7"},
                                                                      {"method", "\"login\""},
                                                                      {"account", "\"admin\""},
                                                                      {"passwd", "\"admin-pass\""},
                                                                      {"session", "Core"}}));
    EXPECT_EQ(reply.json()["success"], true) << reply.body;
}

// One login attempt and the code it must be refused with.
struct RefusalCase {
    const char* name;
    const char* account;
    const char* password;
    int code;
};

void PrintTo(const RefusalCase& value, std::ostream* out) {
    *out << value.name;
}

class LoginRefusal : public FakeDsmTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LoginRefusal, AnswersTheDsmCode) {
    auto scenario = default_scenario();
    // These accounts are tried with their right password, so the code comes from the account's own
    // setting and not from a mismatch.
    scenario.accounts.push_back({.name = "gone", .password = "p", .disabled = true});
    scenario.accounts.push_back({.name = "enrol", .password = "p", .must_set_up_two_step = true});
    scenario.accounts.push_back({.name = "fs", .password = "p", .refused_sessions = {"Core"}});
    start(scenario);
    auto reply = login(GetParam().account, GetParam().password);
    EXPECT_EQ(reply["success"], false);
    EXPECT_EQ(error_code(reply), GetParam().code) << reply.dump();
}

// A wrong password and an unknown account both give 400, so the reply does not tell which it was.
// The otp account gets 403 because login sends no two-step code.
INSTANTIATE_TEST_SUITE_P(Codes, LoginRefusal,
                         ::testing::Values(RefusalCase{"wrong_password", "admin", "nope", 400},
                                           RefusalCase{"unknown_account", "bob", "x", 400},
                                           RefusalCase{"disabled", "gone", "p", 401},
                                           RefusalCase{"refused_session", "fs", "p", 402},
                                           RefusalCase{"two_step_code_missing", "otp", "otp-pass",
                                                       403},
                                           RefusalCase{"must_set_up_two_step", "enrol", "p", 406}),
                         [](const auto& info) { return std::string(info.param.name); });

// The refusal depends on the session name, not on the account as a whole. login always sends
// "Core", which this account is refused, so the second attempt is built by hand with
// "FileStation".
TEST_F(LoginTest, RefusedSessionNameStillAllowsFileStation) {
    auto scenario = default_scenario();
    scenario.accounts.push_back({.name = "fs", .password = "p", .refused_sessions = {"Core"}});
    start(scenario);
    EXPECT_EQ(error_code(login("fs", "p")), 402);
    auto reply = call("auth.cgi", {{"api", "SYNO.API.Auth"},
                                   {"version", "3"},
                                   {"method", "login"},
                                   {"account", "fs"},
                                   {"passwd", "p"},
                                   {"session", "FileStation"},
                                   {"format", "sid"}});
    EXPECT_EQ(reply["success"], true) << reply.dump();
}

// Alice's login is valid, so 105 comes from the API that wants an administrator. The same session
// can still read the system information, which has no such rule.
TEST_F(LoginTest, NonAdministratorGets105FromAdministratorApis) {
    start();
    auto alice = login("alice", "alice-pass");
    EXPECT_EQ(error_code(entry(alice, utilization())), 105);
    EXPECT_EQ(entry(alice, dsm_info())["success"], true);
    auto admin = login("admin", "admin-pass");
    auto figures = entry(admin, utilization());
    EXPECT_EQ(figures["success"], true);
    EXPECT_TRUE(figures["data"]["memory"].contains("total_real"));
}

TEST_F(LoginTest, RepeatedFailuresFromOneAddressAutoBlock) {
    auto scenario = default_scenario();
    // Three wrong passwords each still get 400; the fourth attempt gets 407 even though its
    // password is right, so the block is looked at before the password can help.
    scenario.failed_logins_before_block = 3;
    scenario.block_duration = std::chrono::seconds(600);
    start(scenario);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(error_code(login("admin", "wrong")), 400);
    EXPECT_EQ(error_code(login("admin", "admin-pass")), 407);
    // One second past the 600 s block, after which the right password works again.
    dsm->advance_clock(std::chrono::seconds(601));
    EXPECT_EQ(login("admin", "admin-pass")["success"], true);
}

// The time-out runs from the last use, not from the login. After two steps of 50 s the session is
// 100 s old, yet it is valid because the request in between restarted the 60 s; 61 s without a
// request then end it.
TEST_F(LoginTest, SessionExpiresAfterIdling) {
    auto scenario = default_scenario();
    scenario.session_idle_timeout = std::chrono::seconds(60);
    start(scenario);
    auto reply = login("admin", "admin-pass");
    dsm->advance_clock(std::chrono::seconds(50));
    EXPECT_EQ(entry(reply, dsm_info())["success"], true); // use restarts the idle time
    dsm->advance_clock(std::chrono::seconds(50));
    EXPECT_EQ(entry(reply, dsm_info())["success"], true);
    dsm->advance_clock(std::chrono::seconds(61));
    EXPECT_EQ(error_code(entry(reply, dsm_info())), 119);
    // The expired session is gone from the count, not merely refused.
    EXPECT_EQ(dsm->session_count(), 0u);
}

TEST_F(LoginTest, LogoutEndsTheSession) {
    start();
    auto reply = login("admin", "admin-pass");
    auto sid = reply["data"]["sid"].get<std::string>();
    // The sid travels as a parameter here, without the token header that this session needs on
    // entry.cgi.
    auto out = call("auth.cgi", {{"api", "SYNO.API.Auth"},
                                 {"version", "6"},
                                 {"method", "logout"},
                                 {"session", "Core"},
                                 {"_sid", sid}});
    EXPECT_EQ(out["success"], true);
    // The old reply still holds the sid and token, but they now get the same 119 as a sid that
    // never existed.
    EXPECT_EQ(error_code(entry(reply, dsm_info())), 119);
}

} // namespace
} // namespace orvane::fake_dsm::testing
