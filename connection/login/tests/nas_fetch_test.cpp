// Fetching whole bodies of NAS addresses through the session's client: the certificate rule,
// the token, the caller's time limit and size cap, and no redirect followed.

#include "connection/dsm/nas_fetch.hpp"
#include "connection/login/dsm_login.hpp"
#include "tests/support/fake_nas.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using fake_dsm::Fault;
using fake_dsm::FaultAction;
using testing::run_task;
using testing::Scheme;

// Fetches whole bodies from the fake NAS with a prepared session and looks at which of the two
// outcomes comes back: a reply, whatever its HTTP status, or a failure with a cause and a
// description. The fixture's fetch builds the address from the session's own scheme and port, so
// one test body serves http and https. Tests use these generous limits, 10 seconds and 1 MiB,
// unless the limit is the thing under test.
constexpr NasFetchLimits roomy{std::chrono::seconds(10), 1024 * 1024};

class NasFetchTest : public testing::FakeNasTest, public ::testing::TestWithParam<Scheme> {
  protected:
    void SetUp() override { start_fake(); }

    // The path must begin with a slash, as it is put directly behind the port; a query may follow
    // it.
    HttpOutcome fetch(const NasSession& session, const std::string& path,
                      NasFetchLimits limits = roomy) {
        auto address = std::string(session.use_https ? "https" : "http") +
                       "://127.0.0.1:" + std::to_string(session.port) + path;
        return run_task(io, fetch_nas_bytes(prepare_nas_fetch(session, address), limits));
    }
};

TEST_P(NasFetchTest, AnswersTheWholeBodyAndSendsTheSessionsToken) {
    auto session = session_for(GetParam());
    auto login = run_task(io, login_core(session, LoginCredentials{"admin", "admin-pass", {}, {}}));
    // Both are checked here because the address below dereferences the sid and the last check the
    // token.
    ASSERT_TRUE(login.result && session.syno_token);
    dsm->clear_requests();
    auto outcome =
        fetch(session,
              "/webapi/entry.cgi?api=SYNO.DSM.Info&version=2&method=getinfo&_sid=" + *session.sid);
    auto* reply = std::get_if<HttpReply>(&outcome);
    // The description is read only when the check fails, which is when the outcome holds the
    // failure and the get is valid.
    ASSERT_NE(reply, nullptr) << std::get<HttpFailure>(outcome).description;
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->content_type, "application/json; charset=utf-8");
    EXPECT_NE(reply->body.find("\"model\""), std::string::npos);
    ASSERT_EQ(dsm->requests().size(), 1u);
    EXPECT_TRUE(dsm->requests()[0].secret_matches("x-syno-token", *session.syno_token));
}

TEST_P(NasFetchTest, ABodyPastTheCapFailsWithoutTheAddress) {
    auto session = session_for(GetParam());
    // The query is there to be noticed: had the description quoted the address, the exact
    // comparison below would fail.
    auto outcome = fetch(session, "/index.html?secret=1", {std::chrono::seconds(10), 64});
    auto* failure = std::get_if<HttpFailure>(&outcome);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->cause, HttpCause::too_large);
    EXPECT_EQ(failure->description, "the reply is larger than 64 bytes");
    // The same page passes under the 1 MiB cap, so it was the 64 bytes that stopped the first
    // fetch.
    auto whole = fetch(session, "/index.html");
    ASSERT_TRUE(std::holds_alternative<HttpReply>(whole));
}

TEST_P(NasFetchTest, ARedirectComesBackAsTheReply) {
    auto session = session_for(GetParam());
    // The redirect points back at the fake's own http port, so a client that followed it would
    // leave a second request in the log.
    dsm->add_fault({.path = "/index.html",
                    .action = FaultAction::redirect,
                    .status = 302,
                    .location = "http://127.0.0.1:" + std::to_string(dsm->ports().http)});
    auto outcome = fetch(session, "/index.html");
    auto* reply = std::get_if<HttpReply>(&outcome);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->status, 302);
    EXPECT_EQ(dsm->requests().size(), 1u);
}

TEST_P(NasFetchTest, TheCallersTimeLimitHoldsInPlaceOfTheSessions) {
    auto session = session_for(GetParam(), std::chrono::seconds(60));
    dsm->add_fault({.path = "/index.html", .action = FaultAction::stall});
    auto begun = std::chrono::steady_clock::now();
    // The session allows 60 seconds and the caller 300 ms. Ending within 5 seconds shows that the
    // caller's limit was the one in force.
    auto outcome = fetch(session, "/index.html", {std::chrono::milliseconds(300), 1024});
    auto* failure = std::get_if<HttpFailure>(&outcome);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->cause, HttpCause::timeout);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
}

INSTANTIATE_TEST_SUITE_P(Schemes, NasFetchTest, ::testing::Values(Scheme::http, Scheme::https),
                         testing::scheme_name);

// Over https only the trusted certificate is accepted, as for the session's own requests.
class NasFetchPinTest : public testing::FakeNasTest, public ::testing::Test {};

TEST_F(NasFetchPinTest, ACertificateOtherThanThePinnedOneIsRefused) {
    start_fake();
    auto other_pin = std::string(95, 'A');
    // Makes 32 pairs of letters parted by colons, the form of a real fingerprint, so the pin is
    // refused for its value and not for its shape.
    for (std::size_t i = 2; i < other_pin.size(); i += 3)
        other_pin[i] = ':';
    auto session = new_session("127.0.0.1", dsm->ports().https, true,
                               session_client_options(std::chrono::seconds(10), other_pin));
    auto address = "https://127.0.0.1:" + std::to_string(dsm->ports().https) + "/index.html";
    auto outcome = run_task(io, fetch_nas_bytes(prepare_nas_fetch(session, address), roomy));
    auto* failure = std::get_if<HttpFailure>(&outcome);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->cause, HttpCause::certificate);
    // The failure hands back the fingerprint the server showed, not the pinned one, so the caller
    // can tell which certificate was met.
    EXPECT_EQ(failure->certificate_fingerprint, dsm->certificate_fingerprint());
    // The refusal falls in the handshake, before any HTTP request is written.
    EXPECT_TRUE(dsm->requests().empty());
}

} // namespace
} // namespace orvane
