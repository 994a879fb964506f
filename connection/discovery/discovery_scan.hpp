#pragma once

// The local-network scan: which addresses are probed, how many probes run at once, and how the
// answers become one DiscoveryResult. The network sources and the probe itself are passed in, so
// the scan's rules can be exercised without sending anything.

#include "connection/discovery/discovery_types.hpp"
#include "core/base/result.hpp"
#include "platform/ipv4_address.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

enum class ProbeScheme { http, https };

struct ProbeTarget {
    std::string host;
    std::uint16_t port = 0;
    ProbeScheme scheme = ProbeScheme::http;
};

inline constexpr std::uint16_t nas_https_port = 5001;
inline constexpr std::uint16_t nas_http_port = 5000;
inline constexpr std::size_t default_scan_permits = 48;

struct LocalNetworkView {
    std::function<std::vector<Ipv4Address>()> local_addresses;
    std::function<std::vector<Ipv4Address>()> neighbour_addresses;
};

// The computer's own sources (interfaces, routing table, neighbour table).
LocalNetworkView system_network_view();

struct ScanPlan {
    std::vector<std::string> subnets; // "a.b.c.0/24", distinct, in text order
    std::vector<Ipv4Address> hosts;   // distinct, ascending
};

// Every other address of each local /24 and the neighbours. Only private addresses are probed
// and never one of the computer's own, wherever it was listed.
ScanPlan plan_scan(const std::vector<Ipv4Address>& local,
                   const std::vector<Ipv4Address>& neighbours);

// Two probes per host, the https one first.
std::vector<ProbeTarget> probe_targets(const ScanPlan& plan);

// One device per host: an https find replaces an http one, nothing else replaces an entry.
void keep_device(std::map<std::string, DiscoveredDevice>& found, DiscoveredDevice device);

using LanProber =
    std::function<boost::asio::awaitable<std::optional<DiscoveredDevice>>(ProbeTarget)>;

// Builds the prober (and the HTTP client it shares between probes) once the plan is known.
using LanProberFactory = std::function<Result<LanProber>()>;

inline constexpr const char* no_private_interface_text =
    "No active private local-network interface was found.";

// Runs every probe of the plan with at most `permits` at once and answers when the last one has
// ended. Probes run on the caller's executor.
boost::asio::awaitable<Result<DiscoveryResult>>
scan_local_network(LocalNetworkView view, LanProberFactory make_prober,
                   std::size_t permits = default_scan_permits);

} // namespace orvane
