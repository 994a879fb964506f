#pragma once

#include "core/base/result.hpp"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace orvane {

// AES-256-GCM with a 12-byte nonce and a 16-byte tag, no associated data. Byte strings are held
// in std::string. A sealed value is nonce, ciphertext and tag, in that order. The error texts
// are the ones the store's commands answer.
constexpr std::size_t gcm_key_size = 32;
constexpr std::size_t gcm_nonce_size = 12;
constexpr std::size_t gcm_tag_size = 16;

// Draws a fresh nonce from the system's secure random source for every call.
Result<std::string> seal_aes_gcm(std::string_view key, std::string_view plaintext);

// Releases the plaintext only after the tag has verified; on any failure nothing of it is
// returned and the working buffer is wiped.
Result<std::string> open_aes_gcm(std::string_view key, std::string_view sealed);

// Cryptographically secure random bytes.
Result<std::string> secure_random_bytes(std::size_t count);

// SHA-256 of the concatenated parts.
std::string sha256_of(std::initializer_list<std::string_view> parts);

} // namespace orvane
