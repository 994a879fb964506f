/*
 * Defines which parameters and headers count as secret and answers questions about a logged
 * request. Ordinary values are read from the recorded maps, while a secret is checked by hashing
 * the expected value and comparing it with the stored digest. The lookups only read the request.
 */
#include "tests/fake_dsm/request_log.hpp"

#include <array>
#include <cstdio>
#include <openssl/evp.h>

namespace orvane::fake_dsm {

namespace {

// Names are compared exactly, including case, which is why both spellings of the token are listed.
constexpr std::array secret_params{"passwd",    "otp_code",  "_sid",     "device_id",
                                   "SynoToken", "synotoken", "password", "passphrase"};
constexpr std::array secret_headers{"x-syno-token", "cookie", "authorization", "set-cookie"};

} // namespace

bool is_secret_param(std::string_view key) {
    for (auto secret : secret_params)
        if (key == secret)
            return true;
    return false;
}

// The name must already be in lower case; "Cookie" would not match.
bool is_secret_header(std::string_view lower_case_name) {
    for (auto secret : secret_headers)
        if (lower_case_name == secret)
            return true;
    return false;
}

std::string sha256_hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    // Two hex digits and the terminating zero. "%02x" keeps leading zeros, so the byte 10 gives
    // "0a" and the result always has 64 characters.
    char two[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// For a secret parameter this returns the placeholder; use secret_matches() to check its value.
std::optional<std::string> LoggedRequest::param(const std::string& key) const {
    if (auto it = query.find(key); it != query.end())
        return it->second;
    if (auto it = form.find(key); it != form.end())
        return it->second;
    return std::nullopt;
}

std::optional<std::string> LoggedRequest::header(const std::string& lower_case_name) const {
    if (auto it = headers.find(lower_case_name); it != headers.end())
        return it->second;
    return std::nullopt;
}

bool LoggedRequest::secret_matches(const std::string& key, std::string_view value) const {
    auto expected = sha256_hex(value);
    // The digest may be stored under any of these three names, and one match is enough. The
    // comparison is by text, so stored digests must be lower-case hex like those of sha256_hex().
    for (auto name : {"param:" + key, "param:" + key + ":bare", "header:" + key}) {
        if (auto it = secret_digests.find(name);
            it != secret_digests.end() && it->second == expected)
            return true;
    }
    return false;
}

// Copies the fields as they stand, so secrets must have been replaced before the request reaches
// this function.
nlohmann::json to_json(const LoggedRequest& request) {
    return {
        {"sequence", request.sequence},
        {"connection_id", request.connection_id},
        {"listener", request.listener == Listener::https ? "https" : "http"},
        {"peer_address", request.peer_address},
        {"method", request.method},
        {"path", request.path},
        {"query", request.query},
        {"form", request.form},
        {"headers", request.headers},
        {"body", request.body},
    };
}

} // namespace orvane::fake_dsm
