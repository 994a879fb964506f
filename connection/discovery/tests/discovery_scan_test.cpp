/*
 * Tests the scan's rules without a network: which hosts are planned, how targets are ordered,
 * which of two answers for a host is kept, and how many probes overlap. The plan and merge tests
 * call the functions directly. The scan tests go through run_scan, which feeds fixed address lists
 * and fake_probe into scan_local_network on a thread pool and records what was probed in a
 * FakeNetwork. The last test compares the JSON text with a literal.
 */
#include "connection/discovery/discovery_scan.hpp"

#include <algorithm>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>

namespace orvane {
namespace {

namespace asio = boost::asio;

// For valid literals only: the parse result is unwrapped without a check.
Ipv4Address ip(std::string_view text) {
    return parse_ipv4(text).value();
}

std::vector<Ipv4Address> ips(std::initializer_list<std::string_view> texts) {
    std::vector<Ipv4Address> addresses;
    for (auto text : texts) {
        addresses.push_back(ip(text));
    }
    return addresses;
}

bool contains(const std::vector<Ipv4Address>& hosts, std::string_view text) {
    return std::find(hosts.begin(), hosts.end(), ip(text)) != hosts.end();
}

// 254 candidates less the own address leave 253 hosts, and two probes for each make 506. The first
// and last host show that .0 and .255 are outside the range.
TEST(PlanScan, OneLocalAddressCoversItsSlash24ButItself) {
    ScanPlan plan = plan_scan(ips({"192.168.1.20"}), {});
    EXPECT_EQ(plan.subnets, std::vector<std::string>{"192.168.1.0/24"});
    EXPECT_EQ(plan.hosts.size(), 253u);
    EXPECT_EQ(plan.hosts.front(), ip("192.168.1.1"));
    EXPECT_EQ(plan.hosts.back(), ip("192.168.1.254"));
    EXPECT_FALSE(contains(plan.hosts, "192.168.1.20"));
    EXPECT_FALSE(contains(plan.hosts, "192.168.1.0"));
    EXPECT_FALSE(contains(plan.hosts, "192.168.1.255"));
    EXPECT_EQ(probe_targets(plan).size(), 506u);
}

// Two own addresses in one /24 leave 254 - 2 = 252 hosts and a single subnet entry. The neighbour
// .7 already lies in that range and adds nothing.
TEST(PlanScan, NeverProbesAnyOfTheComputersOwnAddresses) {
    // Two addresses in one network, and the own address again in the neighbour table (the
    // interface header of a Windows listing carries it).
    ScanPlan plan = plan_scan(ips({"192.168.1.20", "192.168.1.30"}),
                              ips({"192.168.1.20", "192.168.1.30", "192.168.1.7"}));
    EXPECT_EQ(plan.subnets, std::vector<std::string>{"192.168.1.0/24"});
    EXPECT_EQ(plan.hosts.size(), 252u);
    EXPECT_FALSE(contains(plan.hosts, "192.168.1.20"));
    EXPECT_FALSE(contains(plan.hosts, "192.168.1.30"));
}

TEST(PlanScan, SubnetsComeInTextOrder) {
    ScanPlan plan = plan_scan(ips({"10.0.0.5", "192.168.1.7", "192.168.10.3"}), {});
    EXPECT_EQ(plan.subnets,
              (std::vector<std::string>{"10.0.0.0/24", "192.168.1.0/24", "192.168.10.0/24"}));
    EXPECT_EQ(plan.hosts.size(), 3u * 253u);
    EXPECT_TRUE(std::is_sorted(plan.hosts.begin(), plan.hosts.end()));
}

TEST(PlanScan, NeighboursAreProbedWithoutListingTheirNetwork) {
    ScanPlan plan = plan_scan(ips({"192.168.1.20"}),
                              ips({"10.1.2.3", "10.1.2.3", "192.168.1.255", "192.168.1.1"}));
    EXPECT_EQ(plan.subnets, std::vector<std::string>{"192.168.1.0/24"});
    EXPECT_TRUE(contains(plan.hosts, "10.1.2.3"));
    EXPECT_TRUE(contains(plan.hosts, "192.168.1.255"));
    EXPECT_EQ(plan.hosts.size(), 255u);
    EXPECT_EQ(plan.hosts.front(), ip("10.1.2.3"));
}

// The neighbours are a public, a link-local, a shared-range and a loopback address.
// is_private_ipv4 turns down all four, so just the 253 hosts of the local /24 remain.
TEST(PlanScan, PublicNeighboursAreNeverProbed) {
    ScanPlan plan =
        plan_scan(ips({"10.0.0.1"}), ips({"8.8.8.8", "169.254.1.1", "100.64.0.1", "127.0.0.1"}));
    for (Ipv4Address host : plan.hosts) {
        EXPECT_TRUE(is_private_ipv4(host)) << to_text(host);
    }
    EXPECT_EQ(plan.hosts.size(), 253u);
}

TEST(ProbeTargets, HttpsFirstThenHttpForEachHostInOrder) {
    auto targets = probe_targets(ScanPlan{{}, ips({"10.0.0.2", "10.0.0.10"})});
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[0].host, "10.0.0.2");
    EXPECT_EQ(targets[0].port, 5001);
    EXPECT_EQ(targets[0].scheme, ProbeScheme::https);
    EXPECT_EQ(targets[1].port, 5000);
    EXPECT_EQ(targets[1].scheme, ProbeScheme::http);
    EXPECT_EQ(targets[2].host, "10.0.0.10");
}

// Builds the device a probe would report on the scan's own ports, 5001 for https and 5000 for
// http, with model and version left empty.
DiscoveredDevice device_at(std::string host, ProbeScheme scheme) {
    bool https = scheme == ProbeScheme::https;
    std::string protocol = https ? "https" : "http";
    std::uint16_t port = https ? 5001 : 5000;
    std::string address = protocol + "://" + host + ":" + std::to_string(port);
    return DiscoveredDevice{host, port, protocol, address, "Synology at " + host, {}, {}};
}

TEST(KeepDevice, HttpsWinsWhicheverEndsFirst) {
    std::map<std::string, DiscoveredDevice> found;
    keep_device(found, device_at("10.0.0.2", ProbeScheme::http));
    keep_device(found, device_at("10.0.0.2", ProbeScheme::https));
    keep_device(found, device_at("10.0.0.3", ProbeScheme::https));
    keep_device(found, device_at("10.0.0.3", ProbeScheme::http));
    EXPECT_EQ(found.at("10.0.0.2").protocol, "https");
    EXPECT_EQ(found.at("10.0.0.3").protocol, "https");
    EXPECT_EQ(found.at("10.0.0.3").port, 5001);
}

// Script and record of a fake network. A test fills the host sets and delays before the scan
// starts; probes on several threads then only read them, so they need no lock. What the probes
// write is either atomic or guarded by the mutex.
struct FakeNetwork {
    std::set<std::string> nas_https;
    std::set<std::string> nas_http;
    std::set<std::string> throwing;
    std::chrono::milliseconds https_delay{0};
    std::chrono::milliseconds http_delay{0};

    // Guards probed alone; the counters below are atomic.
    std::mutex mutex;
    std::vector<ProbeTarget> probed;
    std::atomic<int> in_flight{0};
    std::atomic<int> most_in_flight{0};
};

// Stands in for a real probe: it records the target, counts itself as running, waits for the delay
// of its scheme and then throws, answers or finds nothing, as the network says. The reference to
// the network must stay valid until the last probe has ended.
asio::awaitable<std::optional<DiscoveredDevice>> fake_probe(FakeNetwork& network,
                                                            ProbeTarget target) {
    {
        // The block ends the lock before the first co_await. After a suspension the coroutine may
        // resume on another pool thread, and a mutex must be unlocked by the thread that locked
        // it.
        std::lock_guard lock(network.mutex);
        network.probed.push_back(target);
    }
    int now = ++network.in_flight;
    int seen = network.most_in_flight.load();
    // Raises the recorded maximum without a lock. A failed exchange reloads seen: with now = 5 and
    // seen = 3, if another probe has stored 6 meanwhile, seen becomes 6 and the loop stops without
    // lowering it.
    while (now > seen && !network.most_in_flight.compare_exchange_weak(seen, now)) {
    }
    bool https = target.scheme == ProbeScheme::https;
    auto executor = co_await asio::this_coro::executor;
    asio::steady_timer timer(executor, https ? network.https_delay : network.http_delay);
    co_await timer.async_wait(asio::use_awaitable);
    // Counted down before the throw below, so a broken probe does not stay counted as running.
    --network.in_flight;
    if (network.throwing.contains(target.host)) {
        throw std::runtime_error("probe broke");
    }
    const auto& answering = https ? network.nas_https : network.nas_http;
    if (answering.contains(target.host)) {
        co_return device_at(target.host, target.scheme);
    }
    co_return std::nullopt;
}

// use_future needs a default-constructible value.
asio::awaitable<std::optional<Result<DiscoveryResult>>>
scan_for_test(LocalNetworkView view, LanProberFactory factory, std::size_t permits) {
    auto scan = scan_local_network(std::move(view), std::move(factory), permits);
    co_return co_await std::move(scan);
}

// Starts the scan on the pool and blocks the calling thread until it has ended. An exception from
// the scan would come out of future.get, and the star unwraps the optional that use_future needs.
Result<DiscoveryResult> scan_on(asio::thread_pool& pool, LocalNetworkView view,
                                LanProberFactory factory, std::size_t permits = 48) {
    auto future = asio::co_spawn(pool, scan_for_test(std::move(view), std::move(factory), permits),
                                 asio::use_future);
    return *future.get();
}

// The scan's answer, and how often the neighbour source was asked.
struct ScanRun {
    Result<DiscoveryResult> result;
    int neighbour_reads = 0;
};

// Runs one scan with fixed address lists on four threads, so that probes really overlap. The
// lambdas hold references to the network and to the local counter, both of which outlive the
// pool's work.
ScanRun run_scan(FakeNetwork& network, std::vector<Ipv4Address> local,
                 std::vector<Ipv4Address> neighbours, std::size_t permits = 48) {
    asio::thread_pool pool(4);
    int neighbour_reads = 0;
    LocalNetworkView view{[local] { return local; },
                          [&neighbour_reads, neighbours] {
                              ++neighbour_reads;
                              return neighbours;
                          }};
    LanProberFactory factory = [&network]() -> Result<LanProber> {
        return LanProber([&network](ProbeTarget target) { return fake_probe(network, target); });
    };
    Result<DiscoveryResult> result = scan_on(pool, view, factory, permits);
    // Waits until the pool has finished its remaining work, so nothing refers to the network or
    // the counter after this function returns.
    pool.join();
    return ScanRun{std::move(result), neighbour_reads};
}

// Without a local address the scan must stop early: the neighbour source is not asked and no probe
// starts, although a private neighbour is on offer.
TEST(ScanLocalNetwork, WithoutPrivateAddressFailsBeforeReadingNeighbours) {
    FakeNetwork network;
    ScanRun run = run_scan(network, {}, ips({"192.168.1.5"}));
    ASSERT_FALSE(run.result);
    EXPECT_EQ(run.result.error(), "No active private local-network interface was found.");
    EXPECT_EQ(run.neighbour_reads, 0);
    EXPECT_TRUE(network.probed.empty());
}

// 253 local hosts and one neighbour make 254 hosts and 508 targets. As many distinct host and port
// pairs as recorded probes means that none ran twice.
TEST(ScanLocalNetwork, ProbesEveryTargetOnceWithinThePermitLimit) {
    FakeNetwork network;
    // The short wait makes probes overlap. Without it they could end so fast that the limit of 48
    // would never be reached.
    network.https_delay = network.http_delay = std::chrono::milliseconds(2);
    ScanRun run = run_scan(network, ips({"192.168.1.20"}), ips({"10.1.2.3"}), 48);
    ASSERT_TRUE(run.result);
    EXPECT_EQ(network.probed.size(), 508u);
    std::set<std::pair<std::string, std::uint16_t>> distinct;
    for (const auto& target : network.probed) {
        distinct.insert({target.host, target.port});
        EXPECT_NE(target.host, "192.168.1.20");
    }
    EXPECT_EQ(distinct.size(), 508u);
    // Tests both directions: more than 48 would break the limit, fewer would mean that permits
    // were left unused.
    EXPECT_EQ(network.most_in_flight.load(), 48);
    EXPECT_EQ(run.result->scanned_subnets, std::vector<std::string>{"192.168.1.0/24"});
}

TEST(ScanLocalNetwork, OneDevicePerHostInHostTextOrderAndBrokenProbesSkipped) {
    FakeNetwork network;
    network.nas_https = {"192.168.1.9", "192.168.1.10"};
    network.nas_http = {"192.168.1.9", "192.168.1.100", "10.1.2.3"};
    network.throwing = {"192.168.1.50"};
    // The http answers come first; the https ones must still win.
    network.https_delay = std::chrono::milliseconds(20);
    ScanRun run = run_scan(network, ips({"192.168.1.20"}), ips({"10.1.2.3"}));
    ASSERT_TRUE(run.result) << run.result.error();
    std::vector<std::string> hosts;
    for (const auto& device : run.result->devices) {
        hosts.push_back(device.host + " " + device.protocol);
    }
    EXPECT_EQ(hosts, (std::vector<std::string>{"10.1.2.3 http", "192.168.1.10 https",
                                               "192.168.1.100 http", "192.168.1.9 https"}));
    // The scan waits for the last probe, and the https probes take at least 20 ms.
    EXPECT_GE(run.result->elapsed_ms, 20u);
}

// The address sources work here, so the error can only come from the factory, and its text must
// reach the caller unchanged.
TEST(ScanLocalNetwork, AFailingProberFactoryGivesItsText) {
    asio::thread_pool pool(1);
    LocalNetworkView view{[] { return ips({"10.0.0.1"}); }, [] { return ips({}); }};
    LanProberFactory factory = []() -> Result<LanProber> { return fail("client refused"); };
    Result<DiscoveryResult> result = scan_on(pool, view, factory);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "client refused");
}

// Compares the full text, because comparing parsed objects could hide a changed member order. The
// device has no version, which must appear as null and not be left out.
TEST(DiscoveryJson, WritesMembersInRecordOrder) {
    DiscoveredDevice device{"192.168.1.9", 5001,     "https",     "https://192.168.1.9:5001",
                            "attic",       "DS224+", std::nullopt};
    DiscoveryResult result{{device}, {"192.168.1.0/24"}, 1234};
    EXPECT_EQ(nlohmann::ordered_json(result).dump(),
              R"({"devices":[{"host":"192.168.1.9","port":5001,"protocol":"https",)"
              R"("address":"https://192.168.1.9:5001","name":"attic","model":"DS224+",)"
              R"("dsm_version":null}],"scanned_subnets":["192.168.1.0/24"],"elapsed_ms":1234})");
}

} // namespace
} // namespace orvane
