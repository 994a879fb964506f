// The whole scan against fake devices inside the private network that
// discovery_netns_test.sh builds. It refuses to run anywhere else: a scan outside that network
// would send probes to a real one.

#include "connection/discovery/discovery.hpp"
#include "core/base/runtime.hpp"
#include "platform/local_network.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>

namespace orvane {
namespace {

namespace asio = boost::asio;

constexpr const char* own_address = "10.99.0.1";

bool inside_test_network() {
    const char* marker = std::getenv("ORVANE_LAN_NAMESPACE");
    auto interfaces = interface_private_ipv4s();
    return marker != nullptr && std::string(marker) == "1" && !outgoing_private_ipv4() &&
           interfaces.size() == 1 && to_text(interfaces.front()) == own_address;
}

asio::awaitable<std::optional<Result<DiscoveryResult>>> scan() {
    auto scanning = discover_nas_devices(system_network_view());
    co_return co_await std::move(scanning);
}

struct ExpectedDevice {
    std::string host;
    std::uint16_t port;
    std::string protocol;
    std::string name;
    std::string model;
    std::string dsm_version;
};

TEST(LanDiscovery, FindsExactlyTheNasDevicesWithinTheTimeBound) {
    ScanPlan plan = plan_scan(local_private_ipv4s(), arp_private_ipv4s());
    auto neighbour = parse_ipv4("10.98.0.5").value();
    ASSERT_NE(std::find(plan.hosts.begin(), plan.hosts.end(), neighbour), plan.hosts.end())
        << "the permanent neighbour entry was not read";
    std::size_t probes = probe_targets(plan).size();

    // On the program's own pool, which outlives the probes' clients: a pool of the test's own,
    // destroyed while the network thread still ends a probe called off at the time bound, would
    // hand that probe a dead executor as the process exits.
    Result<DiscoveryResult> result =
        *asio::co_spawn(worker_executor(), scan(), asio::use_future).get();
    ASSERT_TRUE(result) << result.error();
    std::cout << nlohmann::ordered_json(*result).dump() << std::endl;

    EXPECT_EQ(result->scanned_subnets, std::vector<std::string>{"10.99.0.0/24"});
    std::vector<ExpectedDevice> expected{
        {"10.98.0.5", 5000, "http", "fake-nas", "DS920+", "DSM 7.2.1-69057 Update 5"},
        {"10.99.0.7", 5001, "https", "attic-nas", "DS224+", "DSM 7.2.2-72806"},
        {"10.99.0.8", 5000, "http", "Synology DS218", "DS218", "DSM 6.2-25556"},
    };
    ASSERT_EQ(result->devices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DiscoveredDevice& found = result->devices[i];
        const ExpectedDevice& want = expected[i];
        EXPECT_EQ(found.host, want.host);
        EXPECT_EQ(found.port, want.port);
        EXPECT_EQ(found.protocol, want.protocol);
        EXPECT_EQ(found.address,
                  want.protocol + "://" + want.host + ":" + std::to_string(want.port));
        EXPECT_EQ(found.name, want.name);
        EXPECT_EQ(found.model, want.model);
        EXPECT_EQ(found.dsm_version, want.dsm_version);
    }

    // At most 48 probes at once, a silent address holds its permit for at most 1.4 s and a NAS
    // for at most 2.8 s: list scheduling ends within the summed hold times over the permits
    // plus the longest single hold.
    std::size_t answering_probes = expected.size();
    std::uint64_t bound_ms = (probes + answering_probes) * 1400 / default_scan_permits + 2800;
    EXPECT_LE(result->elapsed_ms, bound_ms) << probes << " probes";
    std::cout << "probes " << probes << ", elapsed " << result->elapsed_ms << " ms, bound "
              << bound_ms << " ms" << std::endl;
}

} // namespace
} // namespace orvane

int main(int argc, char** argv) {
    if (!orvane::inside_test_network()) {
        std::cerr << "discovery_netns_check: refusing to scan outside the test's own network "
                     "namespace (run discovery_netns_test.sh)\n";
        return 2;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
