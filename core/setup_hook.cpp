/*
 * Launches the media proxy on the worker pool without waiting for it, and writes to stderr if its
 * task ends in an exception.
 */
#include "core/setup_hook.hpp"

#include "core/runtime.hpp"
#include "media/proxy/media_proxy.hpp"

#include <boost/asio/co_spawn.hpp>
#include <exception>
#include <iostream>

namespace orvane {

namespace {

// Nothing waits for the proxy's start task; a fault in it is only reported.
void report_proxy_end(std::exception_ptr failure) {
    // A null pointer means the task ended without an exception.
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        std::cerr << "[Orvane] Media proxy stopped: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "[Orvane] Media proxy stopped" << std::endl;
    }
}

} // namespace

void setup_hook(const AppState& state, Slot<std::optional<ProxyTarget>> proxy_target) {
    // The copy gives a proxy_port that can be moved into the task while the caller's state stays
    // const.
    AppState copy = state;
    boost::asio::co_spawn(worker_executor(),
                          start_media_proxy(std::move(proxy_target), std::move(copy.proxy_port)),
                          report_proxy_end);
}

} // namespace orvane
