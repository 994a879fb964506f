/*
 * Feeds sample console listings, held as string constants, to the two readers and compares the
 * addresses found as dotted text. The ipconfig reader is tested for its choice of lines, the arp
 * reader for taking addresses from the whole listing. Both expectations also fix the order, which
 * is that of the listing. Short inline listings cover the cases that give nothing and a last line
 * without a line end.
 */
#include "platform/tests/ipv4_texts.hpp"
#include "platform/windows_network_listings.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvane {
namespace {

using test_support::texts_of;

// Four adapters: a connected wired one (with IPv6 lines, a gateway and DNS servers), a
// disconnected wireless one, a virtual switch with an extra link-local fallback address, and a
// German-language adapter with a public address. Line ends are CR LF as the program prints them.
constexpr const char* ipconfig_all =
    "\r\n"
    "Windows IP Configuration\r\n"
    "\r\n"
    "   Host Name . . . . . . . . . . . . : WORKSTATION\r\n"
    "   Primary Dns Suffix  . . . . . . . : \r\n"
    "   Node Type . . . . . . . . . . . . : Hybrid\r\n"
    "   IP Routing Enabled. . . . . . . . : No\r\n"
    "\r\n"
    "Ethernet adapter Ethernet:\r\n"
    "\r\n"
    "   Connection-specific DNS Suffix  . : lan\r\n"
    "   Description . . . . . . . . . . . : Intel(R) Ethernet Connection (7) I219-V\r\n"
    "   Physical Address. . . . . . . . . : 00-11-22-33-44-55\r\n"
    "   DHCP Enabled. . . . . . . . . . . : Yes\r\n"
    "   IPv6 Address. . . . . . . . . . . : 2001:db8:1::20(Preferred)\r\n"
    "   Link-local IPv6 Address . . . . . : fe80::1c2d:3e4f:5a6b:7c8d%12(Preferred)\r\n"
    "   IPv4 Address. . . . . . . . . . . : 192.168.1.20(Preferred)\r\n"
    "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\r\n"
    "   Default Gateway . . . . . . . . . : fe80::1%12\r\n"
    "                                       192.168.1.1\r\n"
    "   DHCP Server . . . . . . . . . . . : 192.168.1.1\r\n"
    "   DNS Servers . . . . . . . . . . . : 192.168.1.1\r\n"
    "\r\n"
    "Wireless LAN adapter Wi-Fi:\r\n"
    "\r\n"
    "   Media State . . . . . . . . . . . : Media disconnected\r\n"
    "   Connection-specific DNS Suffix  . : \r\n"
    "   Description . . . . . . . . . . . : Wireless-AC 9560\r\n"
    "   Physical Address. . . . . . . . . : 66-77-88-99-AA-BB\r\n"
    "\r\n"
    "Ethernet adapter vEthernet (Default Switch):\r\n"
    "\r\n"
    "   Link-local IPv6 Address . . . . . : fe80::5d1:aa2b:3c4d:9e0f%27(Preferred)\r\n"
    "   IPv4 Address. . . . . . . . . . . : 172.28.160.1(Preferred)\r\n"
    "   Autoconfiguration IPv4 Address. . : 169.254.12.5(Preferred)\r\n"
    "   Subnet Mask . . . . . . . . . . . : 255.255.240.0\r\n"
    "\r\n"
    "Ethernet-Adapter Uplink:\r\n"
    "\n"
    "   IPv4-Adresse  . . . . . . . . . . : 203.0.113.5(Bevorzugt)\n"
    "   IPV4-Adresse  . . . . . . . . . . : 10.20.30.40(Bevorzugt)\n"
    "   Standardgateway . . . . . . . . . : 10.20.30.1\n";

TEST(IpconfigListing, TakesPrivateAddressesFromIpv4LinesOnly) {
    EXPECT_EQ(texts_of(ipconfig_private_ipv4s(ipconfig_all)),
              (std::vector<std::string>{"192.168.1.20", "172.28.160.1", "10.20.30.40"}));
}

TEST(IpconfigListing, DisconnectedOrIpv6OnlyAdaptersGiveNothing) {
    EXPECT_TRUE(ipconfig_private_ipv4s("Wireless LAN adapter Wi-Fi:\r\n\r\n"
                                       "   Media State . . . : Media disconnected\r\n"
                                       "   IPv6 Address. . . : fd00::20(Preferred)\r\n"
                                       "   Default Gateway . : 192.168.1.1\r\n")
                    .empty());
    // An empty listing is valid input and gives an empty result.
    EXPECT_TRUE(ipconfig_private_ipv4s("").empty());
}

TEST(IpconfigListing, LastLineNeedsNoLineEnd) {
    // Without a line feed the rest of the text is the last line, so output that was cut off or
    // lacks a final line break still counts. The (Preferred) suffix must come off here too.
    EXPECT_EQ(texts_of(ipconfig_private_ipv4s("  IPv4 Address. . : 10.0.0.5(Preferred)")),
              (std::vector<std::string>{"10.0.0.5"}));
}

// Two interfaces; each header line carries the computer's own address, and the private
// broadcast entries count like any other address.
constexpr const char* arp_a = "\r\n"
                              "Interface: 192.168.1.20 --- 0xc\r\n"
                              "  Internet Address      Physical Address      Type\r\n"
                              "  192.168.1.1           00-11-22-33-44-01     dynamic   \r\n"
                              "  192.168.1.42          00-11-22-33-44-2a     dynamic   \r\n"
                              "  192.168.1.255         ff-ff-ff-ff-ff-ff     static    \r\n"
                              "  224.0.0.22            01-00-5e-00-00-16     static    \r\n"
                              "  239.255.255.250       01-00-5e-7f-ff-fa     static    \r\n"
                              "  255.255.255.255       ff-ff-ff-ff-ff-ff     static    \r\n"
                              "\r\n"
                              "Interface: 172.28.160.1 --- 0x1b\r\n"
                              "  Internet Address      Physical Address      Type\r\n"
                              "  10.1.2.3              00-15-5d-01-02-03     dynamic   \r\n"
                              "  172.28.175.255        ff-ff-ff-ff-ff-ff     static    \r\n"
                              "  169.254.255.255       ff-ff-ff-ff-ff-ff     static    \r\n";

TEST(ArpListing, KeepsEveryPrivateAddressInListingOrder) {
    EXPECT_EQ(
        texts_of(arp_listing_private_ipv4s(arp_a)),
        (std::vector<std::string>{"192.168.1.20", "192.168.1.1", "192.168.1.42", "192.168.1.255",
                                  "172.28.160.1", "10.1.2.3", "172.28.175.255"}));
}

TEST(ArpListing, NoEntriesGiveNothing) {
    // A message in place of a table needs no special handling: none of its words reads as an
    // address.
    EXPECT_TRUE(arp_listing_private_ipv4s("No ARP Entries Found.\r\n").empty());
}

} // namespace
} // namespace orvane
