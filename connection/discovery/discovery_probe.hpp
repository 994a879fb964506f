#pragma once

// One probe of the local-network scan: is there a NAS at this address and port, and what does
// its information page say about it.

#include "connection/discovery/discovery_scan.hpp"
#include "connection/http/http_client.hpp"

#include <chrono>
#include <memory>

namespace orvane {

struct ScanTimeouts {
    std::chrono::milliseconds connect{550};
    std::chrono::milliseconds total{1400};
};

// The one client a scan shares between its probes; a NAS's own certificate rarely verifies.
HttpClientOptions scan_client_options(ScanTimeouts timeouts);

// A NAS answers the API information request with a "success" member naming SYNO.API.Auth;
// anything else at the address is not one.
boost::asio::awaitable<std::optional<DiscoveredDevice>>
probe_lan_host(ProbeTarget target, std::shared_ptr<HttpClient> client);

// Probes that send real requests through one client built with the given time-outs.
LanProberFactory http_prober_factory(ScanTimeouts timeouts);

} // namespace orvane
