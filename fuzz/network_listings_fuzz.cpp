// The output of `ipconfig /all` and `arp -a` as a Windows build captures it.
#include "platform/windows_network_listings.hpp"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    (void)orvane::ipconfig_private_ipv4s(output);
    (void)orvane::arp_listing_private_ipv4s(output);
    return 0;
}
