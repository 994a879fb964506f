#include "app/setup_hook.hpp"

#include "core/base/runtime.hpp"
#include "media/proxy/media_proxy.hpp"

#include <boost/asio/co_spawn.hpp>
#include <exception>
#include <iostream>

namespace orvane {

namespace {

// Nothing waits for the proxy's start task; a fault in it is only reported.
void report_proxy_end(std::exception_ptr failure) {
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

void setup_hook(const AppState& state) {
    boost::asio::co_spawn(worker_executor(),
                          start_media_proxy(state.proxy_target, state.proxy_port),
                          report_proxy_end);
}

} // namespace orvane
