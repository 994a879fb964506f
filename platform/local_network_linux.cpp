// The Linux sources of the computer's addresses: getifaddrs for its interfaces and the
// kernel's neighbour table in /proc/net/arp.

#include "platform/local_network.hpp"

#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <iterator>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <string>

namespace orvane {
namespace {

constexpr const char* neighbour_table_path = "/proc/net/arp";

// An interface that is down or has no carrier holds its address without being on a network,
// like a disconnected adapter.
bool is_connected(const ifaddrs& entry) {
    unsigned wanted = IFF_UP | IFF_RUNNING;
    return (entry.ifa_flags & wanted) == wanted && (entry.ifa_flags & IFF_LOOPBACK) == 0;
}

std::optional<Ipv4Address> ipv4_of(const ifaddrs& entry) {
    if (entry.ifa_addr == nullptr || entry.ifa_addr->sa_family != AF_INET) {
        return std::nullopt;
    }
    sockaddr_in socket_address;
    std::memcpy(&socket_address, entry.ifa_addr, sizeof socket_address);
    Ipv4Address address;
    std::memcpy(address.octets.data(), &socket_address.sin_addr.s_addr, 4);
    return address;
}

} // namespace

std::vector<Ipv4Address> interface_private_ipv4s() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return {};
    }
    std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(list, freeifaddrs);
    std::vector<Ipv4Address> found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        auto address = ipv4_of(*entry);
        if (address && is_connected(*entry) && is_private_ipv4(*address)) {
            found.push_back(*address);
        }
    }
    return found;
}

std::vector<Ipv4Address> arp_private_ipv4s() {
    std::ifstream table(neighbour_table_path, std::ios::binary);
    if (!table) {
        return {};
    }
    std::string text{std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()};
    return extract_private_ipv4s(text);
}

} // namespace orvane
