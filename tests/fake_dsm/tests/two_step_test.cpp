/*
 * Tests logins that need a second step: a fixed code, a time-based code, or a device token that
 * stands in for the code. Scenarios add accounts with one of these before start(), and the error
 * codes tell a missing code (403) from a wrong one (404). A successful login can hand back a
 * device token, which later logins send instead of a code. The parameterised suite at the end
 * checks under which member name that token comes back, if it comes back at all.
 */
#include "tests/fake_dsm/tests/fake_dsm_fixture.hpp"

namespace orvane::fake_dsm::testing {
namespace {

using nlohmann::json;

class TwoStepTest : public FakeDsmTest {};

TEST_F(TwoStepTest, CodeAskedForThenAcceptedAndDeviceRemembered) {
    start();
    auto first = login("otp", "otp-pass");
    ASSERT_EQ(error_code(first), 403) << first.dump();
    EXPECT_TRUE(first["error"]["errors"]["token"].is_string());
    EXPECT_EQ(first["error"]["errors"]["types"], json::parse(R"([{"type":"otp"}])"));

    EXPECT_EQ(error_code(login("otp", "otp-pass", {{"otp_code", "000000"}})), 404);

    // The right code together with enable_device_token makes the reply carry a device id, which
    // the third login sends in place of a code.
    auto second = login("otp", "otp-pass",
                        {{"otp_code", "123456"},
                         {"enable_device_token", "yes"},
                         {"device_name", "Orvane Desktop"}});
    ASSERT_EQ(second["success"], true) << second.dump();
    auto device = second["data"]["device_id"].get<std::string>();
    EXPECT_FALSE(device.empty());

    auto third =
        login("otp", "otp-pass", {{"device_id", device}, {"device_name", "Orvane Desktop"}});
    EXPECT_EQ(third["success"], true) << third.dump();
    // An unknown device id counts as no second step at all, so the server asks for the code (403)
    // and does not report a wrong one (404).
    EXPECT_EQ(error_code(login("otp", "otp-pass", {{"device_id", "forged"}})), 403);
}

TEST_F(TwoStepTest, RememberedDeviceOfTheScenarioSkipsTheCode) {
    auto scenario = default_scenario();
    scenario.accounts.push_back({.name = "carol",
                                 .password = "p",
                                 .fixed_otp_code = "999999",
                                 .remembered_devices = {"carol-laptop-token"}});
    start(scenario);
    // No code is sent, so the remembered token alone has to satisfy the second step.
    EXPECT_EQ(login("carol", "p", {{"device_id", "carol-laptop-token"}})["success"], true);
}

TEST_F(TwoStepTest, TotpSecretTakesTheCurrentCodeOnly) {
    auto scenario = default_scenario();
    scenario.accounts.push_back(
        {.name = "dave", .password = "p", .totp_secret = "JBFHX9CSUMMI2IFV"});
    start(scenario);
    // The server works out the code with its own clock, the one that advance_clock moves below.
    auto code = dsm->current_otp_code("dave");
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(login("dave", "p", {{"otp_code", *code}})["success"], true);
    // Ten minutes are twenty TOTP steps of 30 seconds, far enough for the earlier code to have
    // expired.
    dsm->advance_clock(std::chrono::minutes(10));
    EXPECT_EQ(error_code(login("dave", "p", {{"otp_code", *code}})), 404);
}

TEST(Totp, MatchesTheReferenceVector) {
    // RFC 6238's SHA-1 key "12345678901234567890", base32-encoded; 8-digit 94287082 at t=59.
    auto code = totp_code("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ", 59);
    ASSERT_TRUE(code.ok());
    // Six digits are the last six of the eight-digit value: 94287082 becomes 287082.
    EXPECT_EQ(*code, "287082");
}

// One row of the suite: the generation and reply mode to set in the scenario, and the member then
// expected in the login data.
struct DeviceTokenCase {
    const char* name;
    DsmGeneration generation;
    DeviceTokenReply reply;
    const char* member; // "" when no member is expected
    bool empty_value;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the type; failures then show the case name instead of raw bytes.
void PrintTo(const DeviceTokenCase& value, std::ostream* out) {
    *out << value.name;
}

class DeviceToken : public FakeDsmTest, public ::testing::WithParamInterface<DeviceTokenCase> {};

TEST_P(DeviceToken, ComesBackAsTheScenarioSays) {
    auto scenario = default_scenario();
    scenario.generation = GetParam().generation;
    scenario.device_token = GetParam().reply;
    start(scenario);
    auto version = GetParam().generation == DsmGeneration::dsm6 ? "6" : "7";
    auto reply = call("auth.cgi", {{"api", "SYNO.API.Auth"},
                                   {"version", version},
                                   {"method", "login"},
                                   {"account", "otp"},
                                   {"passwd", "otp-pass"},
                                   {"session", "Core"},
                                   {"otp_code", "123456"},
                                   {"enable_device_token", "yes"}});
    ASSERT_EQ(reply["success"], true) << reply.dump();
    const auto& data = reply["data"];
    std::string member = GetParam().member;
    // Both names are checked each time, so a token under the wrong name fails too. An empty member
    // equals neither, which means both must be absent.
    for (const char* name : {"did", "device_id"})
        EXPECT_EQ(data.contains(name), member == name) << name << " in " << data.dump();
    // data is const, and operator[] on a const JSON object must not be given a missing key, so the
    // absent case has to skip this.
    if (!member.empty()) {
        EXPECT_EQ(data[member].get<std::string>().empty(), GetParam().empty_value);
    }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, DeviceToken,
    ::testing::Values(
        DeviceTokenCase{"dsm6_default", DsmGeneration::dsm6, DeviceTokenReply::per_generation,
                        "did", false},
        DeviceTokenCase{"dsm7_default", DsmGeneration::dsm7, DeviceTokenReply::per_generation,
                        "device_id", false},
        DeviceTokenCase{"did", DsmGeneration::dsm7, DeviceTokenReply::did, "did", false},
        DeviceTokenCase{"empty", DsmGeneration::dsm7, DeviceTokenReply::empty_text, "device_id",
                        true},
        DeviceTokenCase{"absent", DsmGeneration::dsm7, DeviceTokenReply::absent, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvane::fake_dsm::testing
