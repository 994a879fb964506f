// Runs the login paths with marker values and checks that no password, session id, token or
// device token reaches standard error or an error text.

#include "connection/dsm/dsm_request.hpp"
#include "connection/login/login_flow.hpp"
#include "tests/support/fake_nas.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using fake_dsm::Fault;
using fake_dsm::FaultAction;
using testing::run_task;
using testing::Scheme;

// Logs in and sends session requests with recognisable secrets, then searches what came out for
// them. Standard error is captured from before the first login until after the last request; error
// texts gather in texts, and the values to look for gather in secrets, which grows as logins
// produce sids and tokens. The search runs at the very end, so a secret learned late is also
// looked for in texts written early.
constexpr std::string_view password_marker = "PW-MARKER-91c4 with space";
constexpr std::string_view device_marker = "DEVICE-MARKER-2b7d";
constexpr std::string_view otp_marker = "OTP-MARKER-5a1f";

class LoginSecrets : public testing::FakeNasTest, public ::testing::Test {
  protected:
    // The accounts have to be in the scenario before the fake starts with it. "marked" knows one
    // device and one fixed code, so it can log in either way; "files" is refused a Core session
    // and so takes the FileStation fall-back, which writes lines of its own.
    void SetUp() override {
        auto options = fake_dsm::StartOptions{};
        auto scenario = fake_dsm::default_scenario();
        fake_dsm::Account marked{.name = "marked", .password = std::string(password_marker)};
        marked.remembered_devices = {std::string(device_marker)};
        marked.fixed_otp_code = std::string(otp_marker);
        scenario.accounts.push_back(marked);
        fake_dsm::Account fallback{.name = "files", .password = std::string(password_marker)};
        fallback.refused_sessions = {"Core"};
        scenario.accounts.push_back(fallback);
        options.scenario = scenario;
        start_fake(std::move(options));
    }

    // Logins that must succeed get time enough for their handshakes on a busy (or instrumented)
    // build; the ones that meet a fault give up soon.
    LoginResponse login(std::string address, std::string username,
                        std::optional<std::string> otp_code, std::optional<std::string> device_id,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        LoginLimits limits{session_client_options(timeout), std::chrono::seconds(2)};
        // The fake's own fingerprint goes along as the trusted one, so the https logins get past
        // the certificate check.
        LoginRequest request{std::move(address),           std::move(username),
                             std::string(password_marker), std::move(otp_code),
                             std::move(device_id),         dsm->certificate_fingerprint()};
        auto response =
            run_task(io, log_in({state.session, state.proxy_target}, std::move(request), limits));
        // A successful answer hands the device token back on purpose; error texts never.
        if (response.error)
            texts.push_back(*response.error);
        return response;
    }

    // Has to run after each successful login and before the next, because the slot holds one
    // session and a new login replaces it. A sid or token that the session lacks is skipped.
    void remember_installed_secrets() {
        auto session = testing::installed_session(io, state);
        if (session && session->sid)
            secrets.push_back(*session->sid);
        if (session && session->syno_token)
            secrets.push_back(*session->syno_token);
    }

    testing::TestSlots state;
    std::vector<std::string> texts;
    // Each marker is listed whole and by its opening words. The password holds spaces, so a copy
    // with the spaces encoded would not match the whole marker but would still contain
    // "PW-MARKER".
    std::vector<std::string> secrets{std::string(password_marker), "PW-MARKER",
                                     std::string(device_marker),   "DEVICE-MARKER",
                                     std::string(otp_marker),      "OTP-MARKER"};
};

TEST_F(LoginSecrets, NeverReachTheConsoleOrAnErrorText) {
    std::string https = "https://127.0.0.1:" + std::to_string(dsm->ports().https);
    std::string http = "127.0.0.1:" + std::to_string(dsm->ports().http);
    ::testing::internal::CaptureStderr();

    EXPECT_TRUE(login(https, "marked", std::nullopt, std::string(device_marker)).success);
    remember_installed_secrets();
    // The code is given in place of a device token, so the answer may carry a new device token,
    // which then joins the secrets.
    auto with_code = login(https, "marked", std::string(otp_marker), std::nullopt);
    EXPECT_TRUE(with_code.success);
    remember_installed_secrets();
    if (with_code.did)
        secrets.push_back(*with_code.did);
    EXPECT_FALSE(login(https, "marked", std::nullopt, std::nullopt).success); // 403
    EXPECT_FALSE(login(https, "nobody", std::nullopt, std::nullopt).success); // 400
    EXPECT_TRUE(login(https, "files", std::nullopt, std::string(device_marker)).success);
    remember_installed_secrets();
    // Without a scheme on the http port: the https attempt fails, the login is retried over http.
    EXPECT_TRUE(login(http, "marked", std::nullopt, std::string(device_marker)).success);
    remember_installed_secrets();
    // Code and device token are both passed, so the request that fails carries all the secrets a
    // login can have. Old faults are cleared first so that one applies at a time, and the 500 ms
    // limit ends the stalled round.
    for (auto action : {FaultAction::html_502, FaultAction::close_mid_body,
                        FaultAction::close_at_once, FaultAction::stall}) {
        dsm->clear_faults();
        dsm->add_fault(Fault{.path = "/webapi/auth.cgi", .action = action});
        EXPECT_FALSE(login(https, "marked", std::string(otp_marker), std::string(device_marker),
                           std::chrono::milliseconds(500))
                         .success);
    }
    dsm->clear_faults();

    // Requests of a logged-in session fail without naming its sid either.
    auto session = new_session(
        "127.0.0.1", dsm->ports().https, true,
        session_client_options(std::chrono::milliseconds(500), dsm->certificate_fingerprint()));
    // This session is put together by hand without a login. The NAS need not know its sid, since
    // each request below meets a fault.
    session.sid = "SID-MARKER-33aa";
    session.syno_token = "TOKEN-MARKER-33aa";
    secrets.push_back("SID-MARKER");
    secrets.push_back("TOKEN-MARKER");
    for (auto action : {FaultAction::html_502, FaultAction::close_mid_body, FaultAction::stall}) {
        dsm->clear_faults();
        dsm->add_fault(Fault{.path = "/webapi/entry.cgi", .action = action});
        auto reply = run_task(io, dsm_get(session, "entry.cgi", {{"api", "SYNO.DSM.Info"}}));
        // The error text can be read only from a failed reply, so a success has to stop the test
        // here.
        ASSERT_FALSE(reply);
        texts.push_back(reply.error());
    }

    std::string console = ::testing::internal::GetCapturedStderr();
    // These lines must be present, or an empty capture would pass the search below without proving
    // anything.
    EXPECT_NE(console.find("[Orvane] Login success (session=Core), did="), std::string::npos);
    EXPECT_NE(console.find("[Orvane] Login failed (session=Core), code=403"), std::string::npos);
    EXPECT_NE(console.find("[Orvane] Core session denied (402), trying FileStation fallback..."),
              std::string::npos);
    texts.push_back(console);
    // Six values are listed at the start and two session markers are added above, which makes
    // eight. Nine therefore needs at least one value taken from a login.
    ASSERT_GE(secrets.size(), 9u) << "the logins must have produced sids and tokens";
    for (const auto& text : texts) {
        for (const auto& secret : secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << "found a secret in: " << text;
        // The parameter names are searched for too: they would betray a printed form or address
        // even where the value was encoded beyond recognition.
        EXPECT_EQ(text.find("passwd"), std::string::npos) << text;
        EXPECT_EQ(text.find("_sid"), std::string::npos) << text;
    }
}

} // namespace
} // namespace orvane
