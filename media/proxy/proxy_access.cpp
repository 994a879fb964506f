/*
 * Holds the run's access token and the three tests a request must pass: token, Host and Origin.
 * The token is made on the first call that needs it and shared by all later ones.
 */
#include "media/proxy/proxy_access.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace orvane {

namespace {

// Each byte gives two digits, high half first, so 0xa5 becomes "a5" and 32 bytes make 64
// characters. Throws rather than return a predictable token.
std::string random_token() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("no random bytes for the media proxy's token");
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

const std::string& proxy_access_token() {
    // Initialised once even when threads race here; if random_token() throws, the next call tries
    // again.
    static const std::string token = random_token();
    return token;
}

bool is_proxy_access_token(std::string_view candidate) {
    const auto& token = proxy_access_token();
    // The length is no secret (every token has the same); only the bytes are compared evenly.
    return candidate.size() == token.size() &&
           CRYPTO_memcmp(candidate.data(), token.data(), token.size()) == 0;
}

bool is_own_host(std::string_view host_header, std::uint16_t port) {
    // The colon belongs to the suffix, so for port 8080 "LocalHost:8080" passes but
    // "localhost:18080" does not.
    auto suffix = ":" + std::to_string(port);
    if (!host_header.ends_with(suffix))
        return false;
    auto name = host_header.substr(0, host_header.size() - suffix.size());
    return name == "127.0.0.1" || equals_ignoring_case(name, "localhost");
}

bool is_allowed_origin(std::string_view origin_header, bool present) {
    // An Origin that is present but empty is refused, which is why its presence is passed
    // separately.
    return !present || origin_header == app_page_origin;
}

} // namespace orvane
