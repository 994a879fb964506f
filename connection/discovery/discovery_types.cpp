/*
 * Writes scan results as JSON through to_json overloads that nlohmann's library finds by
 * argument-dependent lookup. Assigning the device list calls the single-device overload for each
 * element. ordered_json keeps insertion order, so reordering the assignments reorders the members
 * in the output.
 */
#include "connection/discovery/discovery_types.hpp"

namespace orvane {
namespace {

// A missing text becomes an explicit null, so the member is present either way.
nlohmann::ordered_json text_or_null(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

} // namespace

void to_json(nlohmann::ordered_json& out, const DiscoveredDevice& device) {
    // Starts from an empty object, which drops anything the target held before.
    out = nlohmann::ordered_json::object();
    out["host"] = device.host;
    out["port"] = device.port;
    out["protocol"] = device.protocol;
    out["address"] = device.address;
    out["name"] = device.name;
    out["model"] = text_or_null(device.model);
    out["dsm_version"] = text_or_null(device.dsm_version);
}

void to_json(nlohmann::ordered_json& out, const DiscoveryResult& result) {
    out = nlohmann::ordered_json::object();
    out["devices"] = result.devices;
    out["scanned_subnets"] = result.scanned_subnets;
    out["elapsed_ms"] = result.elapsed_ms;
}

} // namespace orvane
