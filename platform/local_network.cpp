#include "platform/local_network.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <set>

namespace orvane {
namespace {

// Any address outside the private ranges makes the routing table name the interface of the
// default route. A documentation address (TEST-NET-1) is used so that, should a datagram ever
// leave by mistake, it reaches nobody; a UDP connect itself sends nothing.
constexpr std::array<unsigned char, 4> route_probe_address{192, 0, 2, 1};
constexpr unsigned short route_probe_port = 80;

} // namespace

std::optional<Ipv4Address> outgoing_private_ipv4() {
    namespace ip = boost::asio::ip;
    boost::asio::io_context context;
    ip::udp::socket socket(context);
    boost::system::error_code error;
    socket.open(ip::udp::v4(), error);
    if (!error) {
        socket.bind(ip::udp::endpoint(ip::address_v4::any(), 0), error);
    }
    if (!error) {
        socket.connect(ip::udp::endpoint(ip::address_v4(route_probe_address), route_probe_port),
                       error);
    }
    ip::udp::endpoint local;
    if (!error) {
        local = socket.local_endpoint(error);
    }
    if (error || !local.address().is_v4()) {
        return std::nullopt;
    }
    Ipv4Address address{local.address().to_v4().to_bytes()};
    if (!is_private_ipv4(address)) {
        return std::nullopt;
    }
    return address;
}

std::vector<Ipv4Address> local_private_ipv4s() {
    std::set<Ipv4Address> addresses;
    if (auto outgoing = outgoing_private_ipv4()) {
        addresses.insert(*outgoing);
    }
    for (Ipv4Address address : interface_private_ipv4s()) {
        addresses.insert(address);
    }
    return {addresses.begin(), addresses.end()};
}

} // namespace orvane
