#pragma once

// What the computer knows of its local network: its own private IPv4 addresses and the private
// addresses in its neighbour table. Neither call fails; a source that cannot be read adds
// nothing.

#include "platform/ipv4_address.hpp"

#include <vector>

namespace orvane {

// The address of the interface that outgoing traffic would leave by, when it is private.
// Asks the routing table through an unsent UDP connect.
std::optional<Ipv4Address> outgoing_private_ipv4();

// The private addresses of the interfaces that are up and connected.
std::vector<Ipv4Address> interface_private_ipv4s();

// Both of the above, ascending, without repeats.
std::vector<Ipv4Address> local_private_ipv4s();

// The private addresses of the neighbour (ARP) table, in listing order.
std::vector<Ipv4Address> arp_private_ipv4s();

} // namespace orvane
