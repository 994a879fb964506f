#pragma once

// The endpoints that the relay's server information offers, in the order they are tried.

#include "connection/quickconnect/quickconnect.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace orvane {

using QuickConnectCandidate = QuickConnectEndpoint;

// `service`.`port` when it is an integer (low 16 bits), else 5001.
std::uint16_t quickconnect_service_port(const nlohmann::json& info);

// A tunnel is asked for only when the information names no relay address.
bool needs_tunnel(const nlohmann::json& info);

// The tunnel answer's relay address, else its https address.
std::optional<QuickConnectCandidate> tunnel_candidate(const nlohmann::json& answer);

// Every candidate of the information, with `tunnel` in its place before the https address.
// Duplicates are kept.
std::vector<QuickConnectCandidate>
collect_candidates(const nlohmann::json& info, const std::optional<QuickConnectCandidate>& tunnel);

// The first candidate of each host, port and scheme, in the order given.
std::vector<QuickConnectCandidate> dedup_candidates(std::vector<QuickConnectCandidate> candidates);

// The guess when no probe answered: the first candidate named by a host name rather than an
// IPv4 address (its host does not begin with a digit).
std::optional<QuickConnectCandidate>
unprobed_choice(const std::vector<QuickConnectCandidate>& candidates);

} // namespace orvane
