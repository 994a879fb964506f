#pragma once

// The relay service's request bodies and the reading of its answers. Pure, so that every rule
// of the answers can be tested without a relay.

#include "core/base/result.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane {

// The two "get_server_info" request objects, "mainapp_https" first.
nlohmann::json build_quickconnect_requests(const std::string& id);
// The one "request_tunnel" request object.
nlohmann::json build_tunnel_request(const std::string& id);

// A result object succeeds when its `errno` is absent, null or the integer 0; a value that is
// no object has no `errno` and so succeeds.
bool relay_result_succeeds(const nlohmann::json& result);

// The result's `errinfo` when it is a text.
std::optional<std::string> relay_error_info(const nlohmann::json* result);

// The global host's answer gives the server information, regional hosts to ask instead, or
// the error that ends the resolution.
struct RegionalSites {
    nlohmann::json sites; // a non-empty array
};
using GlobalAnswer = std::variant<nlohmann::json, RegionalSites, Error>;
GlobalAnswer read_global_answer(const nlohmann::json& answer);

// A regional host's server information; none when no result of the answer succeeds.
std::optional<nlohmann::json> read_regional_answer(const nlohmann::json& answer);

// The hosts named by `sites`, in order: non-empty texts, and objects' non-empty `host` texts.
std::vector<std::string> regional_hosts(const nlohmann::json& sites);

// The host asked for a tunnel: the information's `env`.`control_host` when it is a text (even
// an empty one), else `default_host`.
std::string tunnel_control_host(const nlohmann::json& info, std::string_view default_host);

// The serverID that the relay gives for the NAS; the NAS proves its identity with its MD5.
std::optional<std::string> relay_server_id(const nlohmann::json& info);

// Lower-case hex of the MD5 digest.
std::string md5_hex(std::string_view text);

} // namespace orvane
