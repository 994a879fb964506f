// Probes against the fake NAS on loopback: what counts as a NAS and what its page gives.

#include "connection/discovery/discovery_probe.hpp"
#include "tests/fake_dsm/fake_dsm.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace orvane {
namespace {

using fake_dsm::FakeDsm;
using fake_dsm::Fault;
using fake_dsm::FaultAction;

// Runs one probe to its end on the calling thread: io.run returns once the context has no work
// left. The detached token discards an exception, so a probe that threw would also give an empty
// device here.
std::optional<DiscoveredDevice> run_probe(ProbeTarget target, std::shared_ptr<HttpClient> client) {
    boost::asio::io_context io;
    std::optional<DiscoveredDevice> device;
    // The coroutine reaches target, client and device through this lambda's captures. The lambda
    // must therefore stay alive as a named variable until io.run has returned.
    auto task = [&]() -> boost::asio::awaitable<void> {
        auto probing = probe_lan_host(std::move(target), std::move(client));
        device = co_await std::move(probing);
    };
    boost::asio::co_spawn(io, task(), boost::asio::detached);
    io.run();
    return device;
}

// Holds the fake NAS for one test. A test calls start_fake before probe_http or probe_https,
// because both read the ports from dsm, which is null until then.
class ProbeLanHost : public ::testing::Test {
  protected:
    void start_fake(fake_dsm::StartOptions options = {}) {
        auto started = FakeDsm::start(std::move(options));
        // ASSERT_TRUE needs a function returning void, so the started fake goes into the member
        // instead of a return value.
        ASSERT_TRUE(started) << started.error();
        dsm = std::move(started).value();
    }

    std::optional<DiscoveredDevice> probe(std::uint16_t port, ProbeScheme scheme) {
        // A fresh client for each probe, so no connection carries over from an earlier one. The
        // empty braces select the default time-outs of 550 ms and 1400 ms.
        auto client = std::make_shared<HttpClient>(scan_client_options({}));
        return run_probe({"127.0.0.1", port, scheme}, client);
    }

    std::optional<DiscoveredDevice> probe_https() {
        return probe(dsm->ports().https, ProbeScheme::https);
    }
    std::optional<DiscoveredDevice> probe_http() {
        return probe(dsm->ports().http, ProbeScheme::http);
    }

    std::unique_ptr<FakeDsm> dsm;
};

TEST_F(ProbeLanHost, RecognisesANasOverHttpsAndReadsItsJsonPage) {
    start_fake({.protocols = fake_dsm::Protocols::https_only});
    auto device = probe_https();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->host, "127.0.0.1");
    EXPECT_EQ(device->port, dsm->ports().https);
    EXPECT_EQ(device->protocol, "https");
    EXPECT_EQ(device->address, "https://127.0.0.1:" + std::to_string(dsm->ports().https));
    EXPECT_EQ(device->name, "fake-nas");
    EXPECT_EQ(device->model, "DS920+");
    EXPECT_EQ(device->dsm_version, "DSM 7.2.1-69057 Update 5");

    // Exactly two requests in this order: the API query that identifies the NAS, then the
    // information page.
    auto requests = dsm->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/webapi/query.cgi");
    // The parameters are compared as a map, so their order in the URL does not matter, but a
    // missing or extra one fails.
    EXPECT_EQ(requests[0].query, (std::map<std::string, std::string>{{"api", "SYNO.API.Info"},
                                                                     {"method", "query"},
                                                                     {"query", "SYNO.API.Auth"},
                                                                     {"version", "1"}}));
    EXPECT_EQ(requests[1].path, "/webman/info.cgi");
    EXPECT_TRUE(requests[1].query.empty());
}

// Traces the key-value path through a real request: "synology_x_ds218" keeps what follows the last
// underscore and becomes "DS218", and 6, 2 and 25556 become "DSM 6.2-25556". The page gives no
// name, so the name is built from the model.
TEST_F(ProbeLanHost, ReadsTheKeyValuePageOfOlderSystemsOverHttp) {
    fake_dsm::StartOptions options{.protocols = fake_dsm::Protocols::http_only};
    options.scenario.info_page = fake_dsm::InfoPageFormat::key_value;
    options.scenario.dsm.unique = "synology_x_ds218";
    options.scenario.dsm.major = 6;
    options.scenario.dsm.minor = 2;
    options.scenario.dsm.build = "25556";
    start_fake(std::move(options));
    auto device = probe_http();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->protocol, "http");
    EXPECT_EQ(device->name, "Synology DS218");
    EXPECT_EQ(device->model, "DS218");
    EXPECT_EQ(device->dsm_version, "DSM 6.2-25556");
}

TEST_F(ProbeLanHost, APlainWebServerIsNoNas) {
    start_fake({.personality = fake_dsm::Personality::plain_web});
    EXPECT_FALSE(probe_http());
    EXPECT_FALSE(probe_https());
}

// 500 and 404 both lie outside 200 to 299, so answers_like_a_nas rejects the reply before it
// searches the body.
TEST_F(ProbeLanHost, AnErrorStatusOnTheQueryIsNoNasEvenWithBothTexts) {
    start_fake();
    dsm->add_fault(Fault{.path = "/webapi/query.cgi", .status = 500});
    EXPECT_FALSE(probe_http());
    dsm->clear_faults();
    dsm->add_fault(Fault{.path = "/webapi/query.cgi", .status = 404});
    EXPECT_FALSE(probe_http());
}

// The same 404 that rejects the query is harmless here, because probe_lan_host takes the
// information page's body without looking at its status.
TEST_F(ProbeLanHost, AnInformationPageWithErrorStatusIsStillRead) {
    start_fake();
    dsm->add_fault(Fault{.path = "/webman/info.cgi", .status = 404});
    auto device = probe_http();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->name, "fake-nas");
}

// The query has already identified the NAS when the second request fails. describe_device then
// gets no text and builds the name from the host.
TEST_F(ProbeLanHost, AFailingInformationPageStillGivesTheDevice) {
    start_fake();
    dsm->add_fault(Fault{.path = "/webman/info.cgi", .action = FaultAction::close_at_once});
    auto device = probe_http();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->name, "Synology at 127.0.0.1");
    EXPECT_EQ(device->model, std::nullopt);
    EXPECT_EQ(device->dsm_version, std::nullopt);
}

// The total limit of 300 ms is shorter than the connect limit of 550 ms, so it is the one that
// runs out. The test can only finish if the stalled request is ended, as io.run would otherwise
// keep waiting.
TEST_F(ProbeLanHost, ASilentHostEndsWithinTheTotalTimeOut) {
    start_fake();
    dsm->add_fault(Fault{.path = "/webapi/query.cgi", .action = FaultAction::stall});
    auto client = std::make_shared<HttpClient>(
        scan_client_options({std::chrono::milliseconds(550), std::chrono::milliseconds(300)}));
    auto device = run_probe({"127.0.0.1", dsm->ports().http, ProbeScheme::http}, client);
    EXPECT_FALSE(device);
}

// A TLS handshake with a plain HTTP port fails, and so does a connection nobody accepts. Both must
// end as an empty result, since a scan meets them at many addresses.
TEST_F(ProbeLanHost, WrongSchemeOrClosedPortIsNoNas) {
    start_fake({.protocols = fake_dsm::Protocols::http_only});
    EXPECT_FALSE(probe(dsm->ports().http, ProbeScheme::https));
    EXPECT_FALSE(probe(dsm->ports().no_http, ProbeScheme::http));
}

} // namespace
} // namespace orvane
