/*
 * Turns a base32 secret and a Unix time into a six-digit one-time code. The secret becomes raw key
 * bytes, the time becomes a count of 30-second steps, and an HMAC-SHA1 over that count is cut down
 * to six digits. Nothing is kept between calls, so equal arguments give equal codes.
 */
#include "tests/fake_dsm/fake_dsm.hpp"

#include <cctype>
#include <cstdio>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <vector>

namespace orvane::fake_dsm {

namespace {

// RFC 4648 base32, as authenticator apps take their secrets: letters in any case, "="
// padding and blanks ignored.
std::optional<std::vector<unsigned char>> base32_decode(const std::string& text) {
    std::vector<unsigned char> bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int value;
        if (c == '=' || c == ' ')
            continue;
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= '2' && c <= '7')
            value = c - '2' + 26;
        else
            return std::nullopt;
        // Five bits enter per character and a byte leaves once eight are waiting. "MY" gives 12
        // and 24, so the buffer holds 408 in 10 bits; 408 >> 2 is the byte 102, and the two spare
        // bits are dropped.
        buffer = (buffer << 5) | static_cast<unsigned>(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<unsigned char>((buffer >> bits) & 0xff));
        }
    }
    return bytes;
}

} // namespace

Result<std::string> totp_code(const std::string& base32_secret, std::int64_t unix_time) {
    auto key = base32_decode(base32_secret);
    // Text of nothing but padding or blanks decodes to an empty key, which is refused too.
    if (!key || key->empty())
        return fail("totp: the secret is not base32");
    std::uint64_t counter = static_cast<std::uint64_t>(unix_time / 30);
    unsigned char message[8];
    // The counter is hashed as eight bytes, most significant first, whatever the host's byte
    // order.
    for (int i = 7; i >= 0; --i) {
        message[i] = static_cast<unsigned char>(counter & 0xff);
        counter >>= 8;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha1(), key->data(), static_cast<int>(key->size()), message, sizeof message,
              digest, &length))
        return fail("totp: HMAC failed");
    // The offset is at most 15, so the four bytes read end at index 18 of the 20-byte SHA-1
    // digest.
    int offset = digest[length - 1] & 0x0f;
    std::uint32_t binary = (static_cast<std::uint32_t>(digest[offset] & 0x7f) << 24) |
                           (static_cast<std::uint32_t>(digest[offset + 1]) << 16) |
                           (static_cast<std::uint32_t>(digest[offset + 2]) << 8) |
                           static_cast<std::uint32_t>(digest[offset + 3]);
    char code[7];
    // Leading zeros are part of the code: 1234 becomes "001234".
    std::snprintf(code, sizeof code, "%06u", binary % 1'000'000u);
    return std::string(code);
}

} // namespace orvane::fake_dsm
