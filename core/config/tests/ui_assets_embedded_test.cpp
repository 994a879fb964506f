/*
 * Tests the table built into the program by rules that do not depend on the UI's contents: its
 * order, whether its files decompress, and the script hash it carries. That hash is computed again
 * here from the unpacked script, which is found through the address in the page.
 */
#include "core/config/ui_assets.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <string>

// Checks what the build packed, whatever the UI currently holds.
namespace {

std::string script_key(const std::string& page) {
    const auto tag = page.find("<script");
    const auto src = page.find("src=\"", tag);
    const auto start = src + 5;
    std::string address = page.substr(start, page.find('"', start) - start);
    // Keys start with "/", so an address such as "assets/a.js" is looked up as "/assets/a.js".
    return address.starts_with("/") ? address : "/" + address;
}

std::string sha256_source(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    // A 32-byte digest gives 44 Base64 characters and a closing zero, which fit in 64; the resize
    // drops the rest.
    std::string base64(64, '\0');
    base64.resize(static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest, size)));
    return "'sha256-" + base64 + "'";
}

TEST(EmbeddedUiAssets, KeysAreSortedUniqueAndEveryFileDecompresses) {
    const auto& entries = orvane::embedded_ui_assets().entries;
    ASSERT_FALSE(entries.empty());
    // Strictly less rules out both disorder and duplicates.
    for (std::size_t index = 1; index < entries.size(); ++index)
        EXPECT_LT(entries[index - 1].key, entries[index].key);
    for (const auto& entry : entries) {
        EXPECT_TRUE(entry.key.starts_with("/")) << entry.key;
        EXPECT_TRUE(orvane::lookup_ui_asset(entry.key).has_value()) << entry.key;
    }
}

TEST(EmbeddedUiAssets, PageAndItsScriptHashAreThere) {
    const auto page = orvane::resolve_ui_asset("/");
    ASSERT_TRUE(page.ok()) << page.error();
    EXPECT_EQ(page->key, "/index.html");
    const auto script = orvane::lookup_ui_asset(script_key(page->bytes));
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(orvane::ui_page_script_hash(), sha256_source(*script));
}

} // namespace
