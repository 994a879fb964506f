// nas_login with a QuickConnect ID, through a fake relay to a fake NAS on loopback. The relay
// hosts and CA bundle come from the settings, so this program sets them before the first
// settings read.

#include "connection/dsm/dsm_request.hpp"
#include "connection/login/login_flow.hpp"
#include "tests/support/quickconnect_fakes.hpp"
#include "tests/support/run_task.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using fake_relay::RelayReply;
using nlohmann::json;

// Given to the fake NAS and repeated in the relay's answer, so the NAS that is reached has the
// identity the relay announced.
constexpr const char* nas_server_id = "556677889";

// Does not own the relay. RelaySettings sets it before the first test and clears it after the
// last.
fake_relay::FakeRelay* global_relay = nullptr;

class RelaySettings : public ::testing::Environment {
  public:
    void SetUp() override {
        m_relay = testing::start_relay();
        ASSERT_TRUE(m_relay);
        global_relay = m_relay.get();
        // Keeps requests for the control host on loopback and away from the public service.
        auto nothing = "127.0.0.1:" + std::to_string(testing::closed_port());
        ::setenv("ORVANE_QUICKCONNECT_GLOBAL_HOST", m_relay->host().c_str(), 1);
        ::setenv("ORVANE_QUICKCONNECT_CONTROL_HOST", nothing.c_str(), 1);
        ::setenv("ORVANE_RELAY_CA_BUNDLE", testing::test_ca_bundle_file().c_str(), 1);
        ::setenv("ORVANE_QUICKCONNECT_DOMAIN", "quickconnect.to", 1);
    }
    // The shared pointer is cleared first, so it never refers to a destroyed relay.
    void TearDown() override {
        global_relay = nullptr;
        m_relay.reset();
    }

  private:
    std::unique_ptr<fake_relay::FakeRelay> m_relay;
};

// Whether login() sends the fingerprint of the NAS's certificate along with the request.
enum class Pin { trusted, none };

class QuickConnectLogin : public ::testing::Test {
  protected:
    // Each test gets its own NAS but shares the relay, so the scenario is replaced here to drop
    // what an earlier test left behind.
    void SetUp() override {
        nas = testing::start_nas(nas_server_id);
        ASSERT_TRUE(nas && global_relay);
        // The direct address and the relay address both lead to the same HTTPS port, so the login
        // ends at this NAS whichever route is chosen.
        json info = {
            {"server", {{"serverID", nas_server_id}, {"interface", {{{"ip", "127.0.0.1"}}}}}},
            {"service",
             {{"port", nas->ports().https},
              {"relay_ip", "127.0.0.1"},
              {"relay_port", nas->ports().https}}}};
        global_relay->replace_scenario({RelayReply{testing::server_info_answer(info)}, {}});
        // The relay's list of requests runs on across tests. With 3 recorded here and 5 later,
        // new_relay_requests() returns the last 2.
        requests_before = global_relay->requests().size();
    }

    LoginResponse login(std::string address, Pin pin = Pin::trusted) {
        LoginLimits limits{session_client_options(std::chrono::seconds(10)),
                           std::chrono::seconds(5)};
        LoginRequest request{std::move(address), "admin", "admin-pass", {}, {}};
        if (pin == Pin::trusted)
            request.cert_fingerprint = nas->certificate_fingerprint();
        return testing::run_task(
            io, log_in({state.session, state.proxy_target}, std::move(request), limits));
    }

    std::vector<fake_relay::RelayRequest> new_relay_requests() const {
        auto all = global_relay->requests();
        return {all.begin() + static_cast<std::ptrdiff_t>(requests_before), all.end()};
    }

    // Declared first and so destroyed last, after the session slots and the NAS.
    boost::asio::io_context io;
    testing::TestSlots state;
    std::unique_ptr<fake_dsm::FakeDsm> nas;
    std::size_t requests_before = 0;
};

TEST_F(QuickConnectLogin, AnIdLogsInToTheNasItResolvesTo) {
    for (const char* address : {"MyNas", " https://quickconnect.to/MyNas/ "}) {
        auto response = login(address);
        ASSERT_TRUE(response.success) << address << ": " << response.error.value_or("");
        EXPECT_EQ(response.host, "127.0.0.1");
        EXPECT_EQ(response.port, nas->ports().https);
        EXPECT_EQ(response.use_https, true);
        EXPECT_EQ(response.model, "DS920+");
    }
    // One lookup for each of the two logins. Both must ask for the bare "MyNas", with its capitals
    // kept and the link around it removed.
    auto requests = new_relay_requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests)
        EXPECT_EQ(json::parse(request.body)[0]["serverID"], "MyNas");
}

// The resolved endpoint's self-signed certificate is shown to the user before the password
// goes out.
TEST_F(QuickConnectLogin, TheResolvedNasIsTrustedOnFirstUseLikeAnyOther) {
    auto response = login("MyNas", Pin::none);
    EXPECT_FALSE(response.success);
    EXPECT_EQ(response.error, "Certificate not trusted");
    // The fingerprint comes back with the refusal, so a caller can send it as cert_fingerprint in
    // a second attempt.
    EXPECT_EQ(response.cert_fingerprint, nas->certificate_fingerprint());
    // Other requests may have reached the NAS, but none to the API that takes the password.
    for (const auto& request : nas->requests())
        EXPECT_NE(request.param("api"), "SYNO.API.Auth");
}

TEST_F(QuickConnectLogin, AFailedResolutionAnswersWithTheResolversText) {
    global_relay->replace_scenario(
        {RelayReply{json::parse(R"([{"errno":4,"errinfo":"Alias not found"}])")}, {}});
    auto response = login("MyNas");
    EXPECT_FALSE(response.success);
    EXPECT_EQ(response.error,
              "QuickConnect resolution failed: QuickConnect error: Alias not found");
    // The relay's errno 4 appears only through its text; error_code stays empty.
    EXPECT_FALSE(response.error_code);
    EXPECT_TRUE(nas->requests().empty());
}

// The port matters for "localhost": by itself it would fit the label rule of an ID, and the colon
// is what makes it an address.
TEST_F(QuickConnectLogin, AddressesThatAreNoIdNeverReachTheRelay) {
    auto port = std::to_string(nas->ports().https);
    for (auto address :
         {"127.0.0.1:" + port, "https://127.0.0.1:" + port + "/", "localhost:" + port}) {
        auto response = login(address);
        EXPECT_TRUE(response.success) << address << ": " << response.error.value_or("");
    }
    EXPECT_TRUE(new_relay_requests().empty());
}

} // namespace
} // namespace orvane

// The environment has to be registered before RUN_ALL_TESTS, which is why the program has its own
// main. GoogleTest takes ownership of the object and deletes it.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new orvane::RelaySettings);
    return RUN_ALL_TESTS();
}
