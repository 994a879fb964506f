// Times one whole scan and sets it beside the floor that the permits and time-outs allow:
// every probe of a silent address holds a permit until the connect time-out ends it. Runs only
// inside the private network of run.sh; a scan anywhere else would probe a real network.

#include "connection/discovery/discovery.hpp"
#include "platform/local_network.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace orvane;
namespace asio = boost::asio;

bool inside_bench_network() {
    const char* marker = std::getenv("ORVANE_LAN_NAMESPACE");
    auto interfaces = interface_private_ipv4s();
    return marker != nullptr && std::string(marker) == "1" && !outgoing_private_ipv4() &&
           interfaces.size() == 1 && to_text(interfaces.front()) == "10.99.0.1";
}

asio::awaitable<std::optional<Result<DiscoveryResult>>> scan(DiscoverySettings settings) {
    auto scanning = discover_nas_devices(system_network_view(), settings);
    co_return co_await std::move(scanning);
}

} // namespace

int main() {
    if (!inside_bench_network()) {
        std::fprintf(stderr, "bench_discovery: refusing to scan outside the benchmark's own "
                             "network namespace (run bench/discovery/run.sh)\n");
        return 2;
    }
    DiscoverySettings settings;
    ScanPlan plan = plan_scan(local_private_ipv4s(), arp_private_ipv4s());
    std::size_t probes = probe_targets(plan).size();

    asio::thread_pool pool(4);
    auto started = std::chrono::steady_clock::now();
    Result<DiscoveryResult> result = *asio::co_spawn(pool, scan(settings), asio::use_future).get();
    double wall_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    if (!result) {
        std::fprintf(stderr, "bench_discovery: %s\n", result.error().c_str());
        return 1;
    }
    double floor_ms = static_cast<double>(probes) / static_cast<double>(settings.permits) *
                      static_cast<double>(settings.timeouts.connect.count());
    std::printf("probes %zu, permits %zu, connect time-out %lld ms\n", probes, settings.permits,
                static_cast<long long>(settings.timeouts.connect.count()));
    std::printf("wall %.0f ms (elapsed_ms %llu), floor %.0f ms, ratio %.3f (target <= 1.2)\n",
                wall_ms, static_cast<unsigned long long>(result->elapsed_ms), floor_ms,
                wall_ms / floor_ms);
    return 0;
}
