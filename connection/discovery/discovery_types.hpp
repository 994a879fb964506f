#pragma once

// The answer of a local-network scan, written member by member in record order.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

struct DiscoveredDevice {
    std::string host;
    std::uint16_t port = 0;
    std::string protocol;
    std::string address;
    std::string name;
    std::optional<std::string> model;
    std::optional<std::string> dsm_version;
};

struct DiscoveryResult {
    std::vector<DiscoveredDevice> devices;
    std::vector<std::string> scanned_subnets;
    std::uint64_t elapsed_ms = 0;
};

void to_json(nlohmann::ordered_json& out, const DiscoveredDevice& device);
void to_json(nlohmann::ordered_json& out, const DiscoveryResult& result);

} // namespace orvane
