/*
 * Joins the network scan to real HTTP probes and wraps the outcome as a command's answer, so that
 * both a failed scan and a thrown exception reach the caller as an error result.
 */
#include "connection/discovery/discovery.hpp"

#include "connection/discovery/discovery_commands.hpp"

#include <exception>

namespace orvane {

// Parameters are taken by value so that they live in the coroutine while it is suspended.
boost::asio::awaitable<Result<DiscoveryResult>> discover_nas_devices(LocalNetworkView view,
                                                                     DiscoverySettings settings) {
    co_return co_await scan_local_network(std::move(view), http_prober_factory(settings.timeouts),
                                          settings.permits);
}

boost::asio::awaitable<CommandResult> nas_discover() {
    try {
        Result<DiscoveryResult> result = co_await discover_nas_devices(system_network_view());
        if (!result) {
            co_return std::move(result).take_error();
        }
        co_return CommandValue(nlohmann::ordered_json(*result));
    } catch (const std::exception& error) {
        co_return fail(error.what());
    }
}

} // namespace orvane
