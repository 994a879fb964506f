#pragma once

// The record of every request the fake received. Secrets (passwords, one-time codes, session
// ids, SynoTokens, device tokens, cookies) are kept only as SHA-256 digests: a test compares
// them with secret_matches() and nothing ever prints them.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::fake_dsm {

enum class Listener { http, https };

struct LoggedRequest {
    std::uint64_t sequence = 0;      // 1, 2, 3... in arrival order
    std::uint64_t connection_id = 0; // equal for requests that came on one connection
    Listener listener = Listener::http;
    std::string peer_address{};
    std::string method{}; // "GET", "POST"
    std::string path{};   // without the query string
    // Decoded parameters as sent (JSON-quoted values keep their quotes); secret values are
    // replaced by "<secret>".
    std::map<std::string, std::string> query{};
    std::map<std::string, std::string> form{};
    // Header names in lower case; secret values replaced by "<secret>".
    std::map<std::string, std::string> headers{};
    std::string body{}; // form bodies with secrets replaced; other bodies as sent

    // The parameter from the query string, else from the form body.
    std::optional<std::string> param(const std::string& key) const;
    bool has_param(const std::string& key) const { return param(key).has_value(); }
    std::optional<std::string> header(const std::string& lower_case_name) const;

    // Whether the secret parameter or header (lower-case name) `key` was sent with exactly
    // `value`; false when it was not sent.
    bool secret_matches(const std::string& key, std::string_view value) const;

    // "param:passwd" / "header:x-syno-token" -> hex SHA-256 of the value.
    std::map<std::string, std::string> secret_digests{};
};

bool is_secret_param(std::string_view key);
bool is_secret_header(std::string_view lower_case_name);
std::string sha256_hex(std::string_view data);

// The JSON form of GET /__fake/log (digests left out).
nlohmann::json to_json(const LoggedRequest& request);

} // namespace orvane::fake_dsm
