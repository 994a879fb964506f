// package_install: installs a catalogue package in three steps (install_package.hpp).

#include "packages/install_package.hpp"
#include "packages/packages_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> package_install(SessionSlot session, ActivitySlot activity,
                                                      std::string id, std::string url,
                                                      std::string volume, std::uint64_t size,
                                                      std::string checksum) {
    // Named and moved in: g++ 12 destroyed the temporaries of this call twice when they were
    // written in the call itself.
    InstallRequest request{std::move(id), std::move(url), std::move(volume), size,
                           std::move(checksum)};
    InstallPacing pacing;
    co_return co_await install_package(std::move(session), std::move(activity), std::move(request),
                                       std::move(pacing));
}

} // namespace orvane
