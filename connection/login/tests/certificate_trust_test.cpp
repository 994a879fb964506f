// Trust on first use against the fake NAS over HTTPS: the fingerprint is reported before any
// password is sent, a trusted certificate logs in, a changed one is refused until it is trusted
// again, and a certificate that verifies needs no pin.

#include "connection/dsm/dsm_request.hpp"
#include "connection/login/login_flow.hpp"
#include "tests/support/quickconnect_fakes.hpp"
#include "tests/support/run_task.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace orvane {
namespace {

using testing::run_task;

class CertificateTrustTest : public ::testing::Test {
  protected:
    void SetUp() override { start_nas({}); }

    void start_nas(fake_dsm::StartOptions options) {
        dsm.reset();
        options.protocols = fake_dsm::Protocols::https_only;
        auto started = fake_dsm::FakeDsm::start(std::move(options));
        ASSERT_TRUE(started) << started.error();
        dsm = std::move(started).value();
    }

    // The same port, so that the saved address still leads to it.
    void restart_with_new_certificate() {
        fake_dsm::StartOptions options;
        options.https_port = dsm->ports().https;
        start_nas(std::move(options));
    }

    std::string address() const { return "https://127.0.0.1:" + std::to_string(port()); }
    std::uint16_t port() const { return dsm->ports().https; }

    LoginResponse
    login(std::optional<std::string> pin, std::string address_text = {},
          HttpClientOptions client = session_client_options(std::chrono::seconds(10))) {
        LoginLimits limits{std::move(client), std::chrono::seconds(2)};
        LoginRequest request{address_text.empty() ? address() : address_text,
                             "admin",
                             "admin-pass",
                             {},
                             {},
                             std::move(pin)};
        return run_task(io,
                        log_in({state.session, state.proxy_target}, std::move(request), limits));
    }

    bool password_was_sent() const {
        auto log = dsm->requests();
        return std::any_of(log.begin(), log.end(),
                           [](const auto& request) { return request.has_param("passwd"); });
    }

    std::optional<NasSession> installed() { return testing::installed_session(io, state); }

    std::optional<ProxyTarget> proxy_target() { return testing::installed_proxy_target(io, state); }

    boost::asio::io_context io;
    testing::TestSlots state;
    std::unique_ptr<fake_dsm::FakeDsm> dsm;
};

TEST_F(CertificateTrustTest, FirstUseReportsTheFingerprintAndSendsNothing) {
    // Without a scheme too: a refused certificate is no reason to retry over http.
    for (auto typed : {address(), "127.0.0.1:" + std::to_string(port())}) {
        auto response = login(std::nullopt, typed);
        EXPECT_FALSE(response.success);
        EXPECT_EQ(response.error, "Certificate not trusted");
        EXPECT_EQ(response.error_code, std::nullopt);
        EXPECT_EQ(response.cert_fingerprint, dsm->certificate_fingerprint());
    }
    EXPECT_TRUE(dsm->requests().empty());
    EXPECT_FALSE(installed());
}

TEST_F(CertificateTrustTest, ATrustedFingerprintLogsInAndEveryLaterClientKeepsIt) {
    // Written in lower case without colons, as a user might paste it.
    auto pin = dsm->certificate_fingerprint();
    std::string pasted;
    for (char c : pin)
        if (c != ':')
            pasted += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto response = login(pasted);
    ASSERT_TRUE(response.success) << response.error.value_or("");
    EXPECT_EQ(response.cert_fingerprint, pin);
    EXPECT_EQ(installed()->cert_fingerprint, pin);
    EXPECT_EQ(proxy_target()->cert_fingerprint, pin);
}

TEST_F(CertificateTrustTest, AChangedCertificateIsRefusedUntilItIsTrustedAgain) {
    auto old_pin = dsm->certificate_fingerprint();
    ASSERT_TRUE(login(old_pin).success);
    auto session = installed();
    restart_with_new_certificate();
    auto new_pin = dsm->certificate_fingerprint();
    ASSERT_NE(new_pin, old_pin);

    auto refused = login(old_pin);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.error, "Certificate changed: it does not match the trusted certificate");
    EXPECT_EQ(refused.cert_fingerprint, new_pin);
    // The session made before the change refuses the new certificate as well.
    auto request = run_task(io, dsm_get(*session, "entry.cgi", {{"api", "SYNO.DSM.Info"}}));
    EXPECT_FALSE(request);
    EXPECT_TRUE(dsm->requests().empty());
    EXPECT_FALSE(password_was_sent());
    EXPECT_EQ(installed()->cert_fingerprint, old_pin);

    auto retrusted = login(new_pin);
    ASSERT_TRUE(retrusted.success) << retrusted.error.value_or("");
    EXPECT_EQ(retrusted.cert_fingerprint, new_pin);
    EXPECT_TRUE(password_was_sent());
}

class VerifiedCertificateTest : public CertificateTrustTest {
  protected:
    void SetUp() override {
        const auto& authority = testing::test_authority();
        fake_dsm::StartOptions options;
        options.certificate =
            fake_dsm::Certificate{authority.server_certificate_pem, authority.server_key_pem};
        options.bind_address = bind_address;
        start_nas(std::move(options));
    }

    LoginResponse login_trusting_the_test_authority(std::string host) {
        auto client = session_client_options(std::chrono::seconds(10));
        client.ca_bundle = testing::test_ca_bundle_file();
        return login(std::nullopt, "https://" + host + ":" + std::to_string(port()), client);
    }

    std::string bind_address = "127.0.0.1";
};

TEST_F(VerifiedCertificateTest, LogsInWithoutAPin) {
    for (auto host : {"127.0.0.1", "localhost"}) {
        auto response = login_trusting_the_test_authority(host);
        ASSERT_TRUE(response.success) << host << ": " << response.error.value_or("");
        EXPECT_EQ(response.cert_fingerprint, std::nullopt);
    }
}

// The authority's certificate names 127.0.0.1 and localhost only.
class CertificateForAnotherHostTest : public VerifiedCertificateTest {
  protected:
    void SetUp() override {
        bind_address = "127.0.0.2";
        VerifiedCertificateTest::SetUp();
    }
};

TEST_F(CertificateForAnotherHostTest, IsAFirstUseLikeASelfSignedOne) {
    auto response = login_trusting_the_test_authority("127.0.0.2");
    EXPECT_FALSE(response.success);
    EXPECT_EQ(response.error, "Certificate not trusted");
    EXPECT_EQ(response.cert_fingerprint, dsm->certificate_fingerprint());
    EXPECT_TRUE(dsm->requests().empty());
}

} // namespace
} // namespace orvane
