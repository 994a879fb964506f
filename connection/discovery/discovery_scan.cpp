/*
 * Plans which private addresses to probe, probes them concurrently and gathers one device per
 * host. scan_local_network reads the local addresses, builds the plan and the prober, then spawns
 * one run_probe coroutine per target. Each coroutine waits for a permit from one channel, and its
 * completion handler puts exactly one entry into a second channel, even after an exception. The
 * scan takes as many entries as there were targets, so it ends only after the last probe. Just the
 * scanning coroutine touches the map of found devices, which therefore needs no lock.
 */
#include "connection/discovery/discovery_scan.hpp"

#include "platform/local_network.hpp"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <memory>
#include <set>

namespace orvane {
namespace {

namespace asio = boost::asio;
using asio::use_awaitable;

// A counting semaphore: the channel's buffer holds the free permits.
using PermitChannel = asio::experimental::concurrent_channel<void(boost::system::error_code)>;
using ResultChannel = asio::experimental::concurrent_channel<void(boost::system::error_code,
                                                                  std::optional<DiscoveredDevice>)>;

// Owns one permit already taken from the channel and puts it back on destruction, also when the
// probe throws. A copy would return the same permit twice and raise the limit, so copying is
// deleted. try_send does not suspend, which lets it run in a destructor.
class HeldPermit {
  public:
    explicit HeldPermit(std::shared_ptr<PermitChannel> permits) : m_permits(std::move(permits)) {}
    HeldPermit(const HeldPermit&) = delete;
    HeldPermit& operator=(const HeldPermit&) = delete;
    ~HeldPermit() { m_permits->try_send(boost::system::error_code{}); }

  private:
    std::shared_ptr<PermitChannel> m_permits;
};

std::string subnet_text(Ipv4Address address) {
    address.octets[3] = 0;
    return to_text(address) + "/24";
}

// Takes its arguments by value because they must live in the coroutine's frame: the caller's loop
// moves on while this still waits for a permit. The copied prober also keeps its captures alive
// during the probe.
asio::awaitable<std::optional<DiscoveredDevice>> run_probe(std::shared_ptr<PermitChannel> permits,
                                                           LanProber prober, ProbeTarget target) {
    co_await permits->async_receive(use_awaitable);
    // Must follow the receive. Created earlier, it would give back a permit that was never taken
    // if the wait failed.
    HeldPermit held(permits);
    co_return co_await prober(std::move(target));
}

std::shared_ptr<PermitChannel> make_permits(const asio::any_io_executor& executor,
                                            std::size_t count) {
    // The capacity equals the number of permits, so each try_send below finds room and none is
    // lost.
    auto permits = std::make_shared<PermitChannel>(executor, count);
    for (std::size_t i = 0; i < count; ++i) {
        permits->try_send(boost::system::error_code{});
    }
    return permits;
}

std::uint64_t milliseconds_since(std::chrono::steady_clock::time_point start) {
    auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

} // namespace

LocalNetworkView system_network_view() {
    return LocalNetworkView{local_private_ipv4s, arp_private_ipv4s};
}

ScanPlan plan_scan(const std::vector<Ipv4Address>& local,
                   const std::vector<Ipv4Address>& neighbours) {
    // The sets remove duplicates and fix the order: subnets sort as text, hosts by address.
    std::set<std::string> subnets;
    std::set<Ipv4Address> hosts;
    for (Ipv4Address own : local) {
        subnets.insert(subnet_text(own));
        // Leaves out .0 and .255, the network and broadcast addresses of a /24. A neighbour ending
        // in .255 can still enter through the next loop.
        for (unsigned last = 1; last <= 254; ++last) {
            Ipv4Address host = own;
            host.octets[3] = static_cast<std::uint8_t>(last);
            hosts.insert(host);
        }
    }
    for (Ipv4Address neighbour : neighbours) {
        if (is_private_ipv4(neighbour)) {
            hosts.insert(neighbour);
        }
    }
    // Runs after both sources are merged, because an own address may come from its own /24, from
    // another local address in that network or from the neighbours. One local address alone leaves
    // 254 - 1 = 253 hosts.
    for (Ipv4Address own : local) {
        hosts.erase(own);
    }
    return ScanPlan{{subnets.begin(), subnets.end()}, {hosts.begin(), hosts.end()}};
}

std::vector<ProbeTarget> probe_targets(const ScanPlan& plan) {
    std::vector<ProbeTarget> targets;
    targets.reserve(plan.hosts.size() * 2);
    for (Ipv4Address host : plan.hosts) {
        std::string text = to_text(host);
        targets.push_back({text, nas_https_port, ProbeScheme::https});
        targets.push_back({text, nas_http_port, ProbeScheme::http});
    }
    return targets;
}

void keep_device(std::map<std::string, DiscoveredDevice>& found, DiscoveredDevice device) {
    auto entry = found.find(device.host);
    if (entry == found.end()) {
        // The key is copied out first because the same call moves the device.
        std::string host = device.host;
        found.emplace(std::move(host), std::move(device));
    } else if (entry->second.protocol != "https" && device.protocol == "https") {
        // Replaces the whole record, so that port and address keep matching the protocol.
        entry->second = std::move(device);
    }
}

asio::awaitable<Result<DiscoveryResult>>
scan_local_network(LocalNetworkView view, LanProberFactory make_prober, std::size_t permits) {
    auto start = std::chrono::steady_clock::now();
    std::vector<Ipv4Address> local = view.local_addresses();
    if (local.empty()) {
        co_return fail(no_private_interface_text);
    }
    ScanPlan plan = plan_scan(local, view.neighbour_addresses());
    Result<LanProber> prober = make_prober();
    if (!prober) {
        co_return std::move(prober).take_error();
    }

    auto executor = co_await asio::this_coro::executor;
    std::vector<ProbeTarget> targets = probe_targets(plan);
    // With zero permits each probe would wait forever and the scan would never end, so at least
    // one is issued.
    auto scan_permits = make_permits(executor, std::max<std::size_t>(permits, 1));
    // Room for every answer, so that no probe ever waits to hand its result over.
    auto results =
        std::make_shared<ResultChannel>(executor, std::max<std::size_t>(targets.size(), 1));
    for (ProbeTarget& target : targets) {
        // Only starts the probe and returns at once; the permits, not this loop, limit how many
        // run. The handler owns a share of the results channel, so the channel lives as long as a
        // probe may still report.
        asio::co_spawn(executor, run_probe(scan_permits, *prober, std::move(target)),
                       [results](std::exception_ptr, std::optional<DiscoveredDevice> device) {
                           // A probe that threw counts as one that found nothing.
                           results->try_send(boost::system::error_code{}, std::move(device));
                       });
    }

    std::map<std::string, DiscoveredDevice> found;
    for (std::size_t ended = 0; ended < targets.size(); ++ended) {
        // as_tuple delivers a channel error as a value instead of throwing, so the count of ended
        // probes goes on.
        auto [error, device] = co_await results->async_receive(asio::as_tuple(use_awaitable));
        if (!error && device) {
            keep_device(found, std::move(*device));
        }
    }

    DiscoveryResult result;
    for (auto& [host, device] : found) {
        result.devices.push_back(std::move(device));
    }
    result.scanned_subnets = std::move(plan.subnets);
    result.elapsed_ms = milliseconds_since(start);
    co_return result;
}

} // namespace orvane
