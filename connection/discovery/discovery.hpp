#pragma once

// Finding the NAS devices on the computer's private networks.

#include "connection/discovery/discovery_probe.hpp"

namespace orvane {

struct DiscoverySettings {
    ScanTimeouts timeouts;
    std::size_t permits = default_scan_permits;
};

// A whole scan with real probes over the given view of the network.
boost::asio::awaitable<Result<DiscoveryResult>>
discover_nas_devices(LocalNetworkView view, DiscoverySettings settings = {});

} // namespace orvane
