#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

// One embedded UI file: its key ("/" and the path inside the built UI folder) and its bytes,
// Brotli-compressed.
struct UiAssetEntry {
    std::string_view key;
    std::string_view compressed;
};

// The embedded UI files, fixed at build time. Entries are sorted by key, byte by byte, with no
// key twice.
struct UiAssetTable {
    std::span<const UiAssetEntry> entries;
    // "'sha256-" + Base64 of the plain script bundle's SHA-256 + "'".
    std::string_view page_script_hash;
};

// The decompressed bytes of the entry whose key equals `key` exactly. A file that does not
// decompress counts as missing. Every call decompresses afresh: nothing is cached.
std::optional<std::string> lookup_ui_asset(const UiAssetTable& table, std::string_view key);

} // namespace orvane
