#pragma once

// Readers of the listings that Windows' console programs print: `ipconfig /all` for the
// computer's own addresses and `arp -a` for its neighbour table. They take the captured
// standard output as it is, exit status ignored, so a Windows build only has to run the
// programs.

#include "platform/ipv4_address.hpp"

#include <string_view>
#include <vector>

namespace orvane {

// The private addresses on the lines that mention "ipv4" (any letter case), in order.
std::vector<Ipv4Address> ipconfig_private_ipv4s(std::string_view output);

// Every private address of the listing, the interface header lines' own addresses and
// broadcast addresses included.
std::vector<Ipv4Address> arp_listing_private_ipv4s(std::string_view output);

} // namespace orvane
