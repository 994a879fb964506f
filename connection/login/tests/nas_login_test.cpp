// The login command and logout against the fake NAS: answers, retries, the fall-back, the
// administrator probe, and what a login does to the shared state.

#include "connection/http/plain_http_probe.hpp"
#include "connection/login/dsm_login.hpp"
#include "connection/login/login_commands.hpp"
#include "connection/login/login_flow.hpp"
#include "tests/support/fake_nas.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>
#include <thread>

namespace orvane {
namespace {

using fake_dsm::Fault;
using fake_dsm::FaultAction;
using testing::run_task;
using testing::Scheme;

// Runs logins and logouts against the fake NAS and checks three things: the response, the shared
// slots for the session and the proxy target, and the requests the fake logged. The fixture's
// login hands both slots to log_in, and installed and proxy_target read them back afterwards.
// Derived fixtures repeat tests over http and https, over kinds of https failure, or for logout.
// Two small local servers, each with a thread of its own, stand in for ports that hang up or that
// speak both TLS and plain HTTP.
class LoginTest : public testing::FakeNasTest, public ::testing::Test {
  protected:
    void SetUp() override {
        auto options = fake_dsm::StartOptions{};
        auto scenario = fake_dsm::default_scenario();
        // Each extra account leads to one answer: "files" is refused Core only and falls back,
        // "nobody" is refused both sessions and ends with 402, "gone" gives 401 and "unset" gives
        // 406.
        fake_dsm::Account fallback{.name = "files", .password = "files-pass"};
        fallback.refused_sessions = {"Core"};
        fake_dsm::Account refused{.name = "nobody", .password = "nobody-pass"};
        refused.refused_sessions = {"Core", "FileStation"};
        fake_dsm::Account disabled{.name = "gone", .password = "gone-pass", .disabled = true};
        fake_dsm::Account unset{.name = "unset", .password = "unset-pass"};
        unset.must_set_up_two_step = true;
        for (const auto& account : {fallback, refused, disabled, unset})
            scenario.accounts.push_back(account);
        options.scenario = scenario;
        start_fake(std::move(options));
    }

    // Passes the fake's fingerprint as trusted, so https logins succeed. A test that wants the
    // certificate refused has to build its own request.
    LoginResponse login(std::string address, std::string username, std::string password,
                        std::optional<std::string> otp_code = {},
                        std::optional<std::string> device_id = {},
                        std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        LoginLimits limits{session_client_options(timeout), std::chrono::seconds(5)};
        LoginRequest request{std::move(address),   std::move(username),
                             std::move(password),  std::move(otp_code),
                             std::move(device_id), dsm->certificate_fingerprint()};
        return run_task(io,
                        log_in({state.session, state.proxy_target}, std::move(request), limits));
    }

    // Writes the scheme out, which rules out a second attempt over http. Tests of that retry pass
    // a bare host and port instead.
    std::string address(Scheme scheme) const {
        return (scheme == Scheme::https ? "https://127.0.0.1:" : "http://127.0.0.1:") +
               std::to_string(port_for(scheme));
    }

    std::optional<NasSession> installed() { return testing::installed_session(io, state); }

    std::optional<ProxyTarget> proxy_target() { return testing::installed_proxy_target(io, state); }

    // Counts since the log was last cleared, so a test with several logins must clear it in
    // between or expect the sum.
    std::size_t count(std::string_view api) {
        auto log = dsm->requests();
        return std::count_if(log.begin(), log.end(),
                             [&](const auto& request) { return request.param("api") == api; });
    }

    testing::TestSlots state;
};

// LoginTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LoginOverScheme : public LoginTest, public ::testing::WithParamInterface<Scheme> {};

TEST_P(LoginOverScheme, AnAdministratorLogsInAndTheSessionIsInstalled) {
    auto response = login(address(GetParam()), "admin", "admin-pass");
    ASSERT_TRUE(response.success) << response.error.value_or("");
    EXPECT_EQ(response.host, "127.0.0.1");
    EXPECT_EQ(response.port, port_for(GetParam()));
    EXPECT_EQ(response.use_https, GetParam() == Scheme::https);
    EXPECT_EQ(response.is_admin, true);
    EXPECT_EQ(response.model, "DS920+");
    EXPECT_EQ(response.dsm_version, "DSM 7.2.1-69057 Update 5");
    EXPECT_EQ(response.serial, "2150PDN123456");
    EXPECT_EQ(response.hostname, "fake-nas");
    EXPECT_FALSE(response.did);

    auto session = installed();
    // Guards the dereferences below, both of the session and of its two optional texts.
    ASSERT_TRUE(session && session->sid && session->syno_token);
    EXPECT_EQ(session->session_name, "Core");
    auto target = proxy_target();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->host, "127.0.0.1");
    EXPECT_EQ(target->port, port_for(GetParam()));
    EXPECT_EQ(target->use_https, GetParam() == Scheme::https);
    // Both slots must come from the same login, or the proxy would go on with another session's
    // sid.
    EXPECT_EQ(target->sid, *session->sid);

    auto log = dsm->requests();
    // The login, the administrator probe and the information request make at least three.
    ASSERT_GE(log.size(), 3u);
    const auto& first = log.front();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/webapi/auth.cgi");
    EXPECT_TRUE(first.query.empty()) << "login parameters must not travel in the address";
    EXPECT_TRUE(first.secret_matches("passwd", "admin-pass"));
    // Starts at 1 because the login itself goes out before there is a sid or token to send.
    for (std::size_t i = 1; i < log.size(); ++i) {
        EXPECT_TRUE(log[i].secret_matches("_sid", *session->sid));
        EXPECT_TRUE(log[i].secret_matches("x-syno-token", *session->syno_token));
    }
}

TEST_P(LoginOverScheme, ANormalUserIsNoAdministrator) {
    auto response = login(address(GetParam()), "alice", "alice-pass");
    ASSERT_TRUE(response.success);
    EXPECT_EQ(response.is_admin, false);
    EXPECT_EQ(count("SYNO.Core.System.Utilization"), 1u) << "105 is final, not retried";
}

// The steps build on each other: no code gives 403, a wrong code 404, the right code a device
// token, and that token then replaces the code in the last login.
TEST_P(LoginOverScheme, TwoStepLoginAsksForTheCodeAndHandsOutADeviceToken) {
    auto without_code = login(address(GetParam()), "otp", "otp-pass");
    EXPECT_EQ(without_code.error, "2FA_REQUIRED");
    EXPECT_EQ(without_code.error_code, 403);

    auto wrong = login(address(GetParam()), "otp", "otp-pass", "000000");
    EXPECT_EQ(wrong.error, "2-step verification failed");
    EXPECT_EQ(wrong.error_code, 404);

    auto with_code = login(address(GetParam()), "otp", "otp-pass", "123456");
    ASSERT_TRUE(with_code.success) << with_code.error.value_or("");
    ASSERT_TRUE(with_code.did);

    // Emptied so that front below is the login with the device token and not the first one of this
    // test.
    dsm->clear_requests();
    auto remembered = login(address(GetParam()), "otp", "otp-pass", std::nullopt, with_code.did);
    ASSERT_TRUE(remembered.success) << remembered.error.value_or("");
    auto first = dsm->requests().front();
    EXPECT_TRUE(first.secret_matches("device_id", *with_code.did));
    EXPECT_EQ(first.param("device_name"), "Orvane Desktop");
    // A missing code leaves the parameter out altogether; it is not sent empty.
    EXPECT_FALSE(first.has_param("otp_code"));
}

TEST_P(LoginOverScheme, RefusalsGiveTheirTextAndCode) {
    struct Case {
        std::string username, password, error;
        std::int64_t code;
    };
    // 406 gives the same text as the 403 of a missing code, so only the code tells the two apart.
    for (const auto& c : {Case{"admin", "wrong", "No such account or incorrect password", 400},
                          Case{"gone", "gone-pass", "Account is disabled", 401},
                          Case{"unset", "unset-pass", "2FA_REQUIRED", 406}}) {
        auto response = login(address(GetParam()), c.username, c.password);
        EXPECT_FALSE(response.success);
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(response.error_code, c.code);
        // A refusal leaves the members that describe a connection absent, so a caller cannot take
        // them for a login's result.
        EXPECT_FALSE(response.host || response.port || response.use_https || response.is_admin);
    }
}

TEST_P(LoginOverScheme, ACoreRefusalFallsBackToFileStation) {
    auto response = login(address(GetParam()), "files", "files-pass");
    ASSERT_TRUE(response.success) << response.error.value_or("");
    EXPECT_EQ(response.is_admin, false);
    // A FileStation session counts as no administrator without asking: the probe is not sent at
    // all.
    EXPECT_EQ(count("SYNO.Core.System.Utilization"), 0u);
    auto session = installed();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->session_name, "FileStation");
    auto logins = dsm->requests();
    // Entry 0 is the refused Core attempt, entry 1 the second attempt, which uses an older API
    // version and asks for no token.
    EXPECT_EQ(logins[1].param("session"), "FileStation");
    EXPECT_EQ(logins[1].param("version"), "3");
    EXPECT_FALSE(logins[1].has_param("enable_syno_token"));

    // Here the second attempt is refused as well, and its 402 is what the caller gets.
    auto refused = login(address(GetParam()), "nobody", "nobody-pass");
    EXPECT_EQ(refused.error, "Permission denied");
    EXPECT_EQ(refused.error_code, 402);
}

TEST_P(LoginOverScheme, AFailedLoginLeavesSessionAndProxyTargetAsTheyWere) {
    ASSERT_TRUE(login(address(GetParam()), "admin", "admin-pass").success);
    auto before = installed();
    auto target_before = proxy_target();
    // Two kinds of failure follow: a refusal the NAS words itself and, with the fault, a page that
    // is not JSON.
    EXPECT_FALSE(login(address(GetParam()), "admin", "wrong").success);
    dsm->add_fault(Fault{.path = "/webapi/auth.cgi", .action = FaultAction::html_502});
    EXPECT_EQ(login(address(GetParam()), "admin", "admin-pass").error,
              "JSON parse error: error decoding response body");
    auto after = installed();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->sid, before->sid);
    // The client is compared too, so a session rebuilt with the same sid would not pass as
    // untouched.
    EXPECT_EQ(after->client, before->client);
    EXPECT_EQ(proxy_target()->sid, target_before->sid);
}

TEST_P(LoginOverScheme, AnUnclearAdministratorAnswerIsAskedOnce) {
    // With one fault the first probe is spoilt and the second gets the real answer, which makes
    // two requests.
    dsm->add_fault(
        Fault{.api = "SYNO.Core.System.Utilization", .action = FaultAction::html_502, .times = 1});
    auto response = login(address(GetParam()), "admin", "admin-pass");
    EXPECT_EQ(response.is_admin, true);
    EXPECT_EQ(count("SYNO.Core.System.Utilization"), 2u);

    // With two faults both probes are spoilt. The login still succeeds, the user counts as no
    // administrator, and no third probe is sent.
    dsm->add_fault(
        Fault{.api = "SYNO.Core.System.Utilization", .action = FaultAction::html_502, .times = 2});
    dsm->clear_requests();
    response = login(address(GetParam()), "admin", "admin-pass");
    EXPECT_TRUE(response.success);
    EXPECT_EQ(response.is_admin, false);
    EXPECT_EQ(count("SYNO.Core.System.Utilization"), 2u);
}

TEST_P(LoginOverScheme, AFailingInformationRequestLeavesTheTextsNull) {
    // The information is an extra: losing it empties four texts but does not fail the login.
    dsm->add_fault(Fault{.api = "SYNO.DSM.Info", .action = FaultAction::close_at_once});
    auto response = login(address(GetParam()), "admin", "admin-pass");
    ASSERT_TRUE(response.success);
    EXPECT_FALSE(response.model || response.dsm_version || response.serial || response.hostname);
}

TEST_P(LoginOverScheme, ANasThatNeverAnswersTimesOutWithoutRetry) {
    dsm->add_fault(Fault{.path = "/webapi/auth.cgi", .action = FaultAction::stall});
    // Over https without a scheme, so that a retry over http would be allowed in principle.
    auto where = GetParam() == Scheme::https
                     ? "127.0.0.1:" + std::to_string(port_for(Scheme::https))
                     : address(Scheme::http);
    // Long enough for the handshake on a busy machine, so that the request does reach the NAS.
    auto response = login(where, "admin", "admin-pass", {}, {}, std::chrono::milliseconds(2000));
    EXPECT_EQ(response.error, "Network error: error sending request: timed out");
    // A retry would have left a second request here. A time-out says nothing about whether the
    // port speaks TLS, so it must not lead to http.
    EXPECT_EQ(dsm->requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Schemes, LoginOverScheme, ::testing::Values(Scheme::http, Scheme::https),
                         testing::scheme_name);

// Port 0 lets the system pick a free port. Nothing listens on it after the return, so a connection
// to it is refused.
std::uint16_t closed_port() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port(); // closed again when the acceptor goes
}

// Without a scheme the first attempt is https; it is repeated over http only when the port
// answered without TLS and speaks plain HTTP.
TEST_F(LoginTest, NoRetryOverHttpWhenThePortDoesNotSpeakHttp) {
    auto response =
        login("127.0.0.1:" + std::to_string(dsm->ports().no_http), "admin", "admin-pass");
    // The https attempt met no TLS, which alone would allow a retry, but the port does not answer
    // plain HTTP either. The error of the first attempt is what the caller sees.
    EXPECT_EQ(response.error,
              "Network error: error sending request: the server does not speak TLS");
    EXPECT_TRUE(dsm->requests().empty());
}

TEST_F(LoginTest, NoRetryOverHttpAfterARefusedConnection) {
    auto response = login("127.0.0.1:" + std::to_string(closed_port()), "admin", "admin-pass");
    EXPECT_EQ(response.error,
              "Network error: error sending request: connection refused or unreachable");
}

// A port that accepts connections and hangs up on them at once, without a word of HTTP.
class HangingUpPort {
  public:
    HangingUpPort() : m_acceptor(m_io, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        m_thread = std::thread([this] {
            for (;;) {
                boost::system::error_code error;
                auto socket = m_acceptor.accept(error);
                // The flag is looked at after accept returns, because the connection made by the
                // destructor is what wakes the loop for the last time.
                if (error || m_stopping)
                    return;
                socket.close();
            }
        });
    }
    ~HangingUpPort() {
        // Set before the connection below. In the other order the thread could accept it, still
        // read false and block again, and the join would wait for ever.
        m_stopping = true;
        // Wakes the blocking accept.
        boost::asio::ip::tcp::socket poke(m_io);
        boost::system::error_code ignored;
        poke.connect(m_acceptor.local_endpoint(), ignored);
        // The thread uses the acceptor and the flag, so it has to be finished before the members
        // are destroyed.
        m_thread.join();
    }
    std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }

  private:
    // Declared before the acceptor, which is built on it and must be destroyed before it.
    boost::asio::io_context m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    // Atomic because the destructor writes it on one thread while the accept loop reads it on
    // another.
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

TEST_F(LoginTest, WithoutASchemeAPortThatAnswersInPlainHttpIsRetriedOverHttp) {
    // The fake's http port answers a TLS hello with 400, as a web server does.
    auto response = login("127.0.0.1:" + std::to_string(dsm->ports().http), "admin", "admin-pass");
    ASSERT_TRUE(response.success) << response.error.value_or("");
    // Response and session record the scheme that worked, not the https that was tried first, so
    // later requests go straight to http.
    EXPECT_EQ(response.use_https, false);
    EXPECT_EQ(response.port, dsm->ports().http);
    EXPECT_EQ(installed()->use_https, false);
    auto log = dsm->requests();
    ASSERT_GE(log.size(), 2u);
    // The plain-HTTP check carries no credentials and comes before the login.
    EXPECT_EQ(log[0].path, "/");
    EXPECT_TRUE(log[0].query.empty() && log[0].form.empty());
    EXPECT_EQ(log[1].path, "/webapi/auth.cgi");
    EXPECT_EQ(log[1].param("method"), "login");
}

TEST_F(LoginTest, NoRetryOverHttpWhenTheServerHangsUpOnTheHandshake) {
    HangingUpPort port;
    auto response = login("127.0.0.1:" + std::to_string(port.port()), "admin", "admin-pass");
    EXPECT_FALSE(response.success);
    // Only the opening is compared: a hang-up can reach the client as a reset or as an early end
    // of the stream, depending on timing.
    EXPECT_TRUE(response.error->starts_with("Network error: error sending request: "))
        << *response.error;
    EXPECT_TRUE(dsm->requests().empty());
}

// A port that speaks TLS and plain HTTP alike: a connection whose first byte opens a TLS
// record goes to the fake's HTTPS port (a certificate the client does not trust) or gets no
// answer at all; any other goes to the fake's plain-HTTP port. Such a port answers the
// plain-HTTP check, so only the rule that the https attempt met no TLS keeps the password
// from going out in clear.
class MixedPort {
  public:
    // Decides what a TLS hello gets. The first relays it to the fake's https port, whose
    // certificate is untrusted only if the request names no fingerprint; the second leaves it
    // unanswered until the client gives up.
    enum class Tls { untrusted_certificate, silence };

    MixedPort(std::uint16_t https_port, std::uint16_t http_port, Tls tls)
        : m_acceptor(m_io, {boost::asio::ip::make_address("127.0.0.1"), 0}), m_https(https_port),
          m_http(http_port), m_tls(tls) {
        // Spawned before the thread starts, because run returns at once when the context has no
        // work.
        boost::asio::co_spawn(m_io, accept_loop(), boost::asio::detached);
        m_thread = std::thread([this] { m_io.run(); });
    }
    ~MixedPort() {
        // Stopping makes run return even while connections are open, so the join cannot hang on a
        // relay that is still waiting.
        m_io.stop();
        m_thread.join();
    }
    std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }

  private:
    using Socket = boost::asio::ip::tcp::socket;

    boost::asio::awaitable<void> accept_loop() {
        for (;;) {
            // Shared because route returns while the two pumps still use the socket; the last one
            // to finish closes it.
            auto socket = std::make_shared<Socket>(
                co_await m_acceptor.async_accept(boost::asio::use_awaitable));
            boost::asio::co_spawn(m_io, route(socket), boost::asio::detached);
        }
    }

    boost::asio::awaitable<void> route(std::shared_ptr<Socket> client) {
        // Waits until there is something to read, so that the peek finds a byte without blocking
        // the one thread that serves all connections.
        co_await client->async_wait(Socket::wait_read, boost::asio::use_awaitable);
        unsigned char first = 0;
        boost::system::error_code error;
        // Peeking leaves the byte in the socket. Had it been taken out, the server behind would
        // receive a hello or a request without its first byte.
        client->receive(boost::asio::buffer(&first, 1), Socket::message_peek, error);
        // 0x16 is the TLS record type for a handshake, while a plain request begins with a letter,
        // such as 0x47 for the G of GET. If the peek fails, the connection is treated as plain.
        bool tls = !error && first == 0x16;
        if (tls && m_tls == Tls::silence) {
            std::array<char, 4096> ignored{};
            // Reads on and throws the bytes away; the loop ends when the read throws, for instance
            // once the client closes.
            for (;;)
                co_await client->async_read_some(boost::asio::buffer(ignored),
                                                 boost::asio::use_awaitable);
        }
        auto upstream = std::make_shared<Socket>(m_io);
        co_await upstream->async_connect(
            {boost::asio::ip::make_address("127.0.0.1"), tls ? m_https : m_http},
            boost::asio::use_awaitable);
        // One pump for each direction, running side by side, since either end may speak at any
        // time during a handshake.
        boost::asio::co_spawn(m_io, pump(client, upstream), boost::asio::detached);
        boost::asio::co_spawn(m_io, pump(upstream, client), boost::asio::detached);
    }

    // Copies until a read or write throws; the end of the stream arrives as an exception too. It
    // then closes only the sending half of the other socket, so that end learns that no more is
    // coming while the opposite direction can still finish.
    static boost::asio::awaitable<void> pump(std::shared_ptr<Socket> from,
                                             std::shared_ptr<Socket> to) {
        std::array<char, 16384> buffer{};
        try {
            for (;;) {
                auto size = co_await from->async_read_some(boost::asio::buffer(buffer),
                                                           boost::asio::use_awaitable);
                // Writes just the bytes this read delivered, and all of them: async_write goes on
                // until the whole range is sent.
                co_await boost::asio::async_write(*to, boost::asio::buffer(buffer.data(), size),
                                                  boost::asio::use_awaitable);
            }
        } catch (const boost::system::system_error&) {
            boost::system::error_code ignored;
            // The error form is used because the socket may already be disconnected, which must
            // not throw out of the handler.
            to->shutdown(Socket::shutdown_send, ignored);
        }
    }

    boost::asio::io_context m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    std::uint16_t m_https;
    std::uint16_t m_http;
    Tls m_tls;
    std::thread m_thread;
};

// GoogleTest finds this by its argument's type and uses it to show the parameter in words instead
// of as raw bytes or a number.
void PrintTo(MixedPort::Tls tls, std::ostream* out) {
    *out << (tls == MixedPort::Tls::silence ? "silence" : "untrusted certificate");
}

class NoRetryOverHttp : public LoginTest, public ::testing::WithParamInterface<MixedPort::Tls> {};

TEST_P(NoRetryOverHttp, AfterAnHttpsFailureOtherThanNoTls) {
    MixedPort mixed(dsm->ports().https, dsm->ports().http, GetParam());
    auto where = "127.0.0.1:" + std::to_string(mixed.port());
    // The port does answer plain HTTP.
    ASSERT_TRUE(
        run_task(io, answers_plain_http("127.0.0.1", mixed.port(), std::chrono::seconds(5))));
    // The check above went through to the fake's http port and was logged, so it must be cleared
    // before the log can prove that the login stayed away from it.
    dsm->clear_requests();

    // The silent port waits for the time-out; the other gets time for its handshake.
    auto timeout = GetParam() == MixedPort::Tls::silence ? std::chrono::milliseconds(800)
                                                         : std::chrono::milliseconds(10'000);
    LoginLimits limits{session_client_options(timeout), std::chrono::seconds(5)};
    // Built by hand because the fixture's login would name the fake's fingerprint as trusted, and
    // then the certificate case could not fail.
    LoginRequest request{where, "admin", "admin-pass", {}, {}};
    auto response = run_task(io, log_in({state.session, state.proxy_target}, request, limits));
    EXPECT_FALSE(response.success);
    if (GetParam() == MixedPort::Tls::untrusted_certificate) {
        EXPECT_EQ(response.error, "Certificate not trusted");
        // The fingerprint that was met comes back with the refusal, so the caller can show it.
        EXPECT_EQ(response.cert_fingerprint, dsm->certificate_fingerprint());
    } else {
        EXPECT_EQ(response.error, "Network error: error sending request: timed out");
    }
    EXPECT_TRUE(dsm->requests().empty()) << "the plain-HTTP side was asked";
    EXPECT_FALSE(installed());
}

INSTANTIATE_TEST_SUITE_P(Failures, NoRetryOverHttp,
                         ::testing::Values(MixedPort::Tls::untrusted_certificate,
                                           MixedPort::Tls::silence),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // printed form with its space cannot be used here.
                             return info.param == MixedPort::Tls::silence
                                        ? std::string("handshake_times_out")
                                        : std::string("untrusted_certificate");
                         });

TEST_F(LoginTest, AnExplicitSchemeIsNeverRetried) {
    auto response =
        login("https://127.0.0.1:" + std::to_string(dsm->ports().no_http), "admin", "admin-pass");
    EXPECT_FALSE(response.success);
    EXPECT_TRUE(dsm->requests().empty());
}

TEST_F(LoginTest, TheCommandAnswersTheResponseAsJson) {
    LoginRequest request{address(Scheme::http), "admin", "admin-pass", {}, {}};
    auto answer = run_task(io, nas_login(state.session, state.proxy_target, request));
    ASSERT_TRUE(answer);
    // The response's members in record order.
    EXPECT_EQ(answer->dump().rfind(R"({"success":true,)", 0), 0u) << answer->dump();
    // An administrator's plain login has no error and no device token, so 13 also shows that
    // absent values are written as members and not left out.
    EXPECT_EQ(nlohmann::json(*answer).size(), 13u);
}

class LogoutTest : public LoginTest {};

// Logging out twice is no error: the answer is a success that holds null.
TEST_F(LogoutTest, WithoutASessionNothingIsSent) {
    auto answer = run_task(io, nas_logout(state.session, state.proxy_target));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(nlohmann::json(*answer).is_null());
    EXPECT_TRUE(dsm->requests().empty());
}

TEST_F(LogoutTest, ASessionWithoutSidIsDroppedWithoutARequest) {
    // A session that has not logged in has no sid. It is put into the slot directly, since a
    // successful login would give it one.
    testing::hold_value(io, state.session, std::optional<NasSession>(session_for(Scheme::http)));
    ASSERT_TRUE(run_task(io, nas_logout(state.session, state.proxy_target)));
    EXPECT_FALSE(installed());
    EXPECT_TRUE(dsm->requests().empty());
}

TEST_F(LogoutTest, ALoggedInSessionEndsOnTheNasAndTheProxyForgetsIt) {
    // The "files" account is used so that the session name sent below has to come from the
    // session; a fixed "Core" would fail.
    ASSERT_TRUE(login(address(Scheme::https), "files", "files-pass").success);
    // Copied before the logout, which empties the slot, because the sid is needed for the
    // comparison afterwards.
    auto session = installed();
    ASSERT_TRUE(proxy_target().has_value());
    dsm->clear_requests();
    auto answer = run_task(io, nas_logout(state.session, state.proxy_target));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(nlohmann::json(*answer).is_null());
    EXPECT_FALSE(installed());
    auto log = dsm->requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, "/webapi/auth.cgi");
    EXPECT_EQ(log[0].param("method"), "logout");
    EXPECT_EQ(log[0].param("version"), "6");
    EXPECT_EQ(log[0].param("session"), "FileStation");
    EXPECT_TRUE(log[0].secret_matches("_sid", *session->sid));
    EXPECT_FALSE(proxy_target().has_value());
    // Shows that the NAS really ended the session and did not merely receive the request.
    EXPECT_EQ(dsm->session_count(), 0u);
}

TEST_F(LogoutTest, ANasThatFailsTheLogoutStillEmptiesTheSlot) {
    ASSERT_TRUE(login(address(Scheme::http), "admin", "admin-pass").success);
    // Added only after the login, which uses the same path and would fail too. The logout still
    // answers a success although its request is cut off, so a NAS out of reach cannot keep the
    // user logged in here.
    dsm->add_fault(Fault{.path = "/webapi/auth.cgi", .action = FaultAction::close_at_once});
    ASSERT_TRUE(run_task(io, nas_logout(state.session, state.proxy_target)));
    EXPECT_FALSE(installed());
}

} // namespace
} // namespace orvane
