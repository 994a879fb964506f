#pragma once

#include "core/base/result.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Encrypted named texts per user id in one folder: a master key file, and per user a JSON
// object from entry name to base64(nonce, AES-256-GCM ciphertext, tag) under a key derived from
// the master key and the user id. Every call reads the files afresh and writes each change at
// once. Not safe for concurrent use: callers run one call at a time.
class SecureStore {
  public:
    explicit SecureStore(std::filesystem::path folder);

    Status save(std::string_view user_id, const std::string& key, std::string_view text);

    // nullopt when the user's store holds no such entry.
    Result<std::optional<std::string>> load(std::string_view user_id, const std::string& key);

    // Leaves the user's file in place (holding "{}" once empty), and needs no master key.
    Status remove(std::string_view user_id, const std::string& key);

    const std::filesystem::path& folder() const { return m_folder; }

  private:
    using EntryMap = std::map<std::string, std::string>;

    Status prepare_folder() const;
    Result<std::string> derive_user_key(std::string_view user_id) const;
    Result<EntryMap> load_entries(std::string_view user_id) const;
    Status save_entries(std::string_view user_id, const EntryMap& entries) const;

    std::filesystem::path m_folder;
};

// The key derivation's fixed tag. Stores written under one tag are unreadable under another,
// so it never changes.
inline constexpr std::string_view user_key_tag = "OrvaneStore";

} // namespace orvane
