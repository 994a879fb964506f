/*
 * Tests how a request path becomes an embedded file. TestTable compresses plain files into a
 * table, ui_files() shares one such table between tests, and these call the lookup and the
 * resolver on it. Two of its entries are damaged on purpose, to show that they are treated as
 * missing.
 */
#include "core/config/ui_asset_resolution.hpp"
#include "core/config/ui_asset_table.hpp"

#include <algorithm>
#include <brotli/encode.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using orvane::UiAssetEntry;
using orvane::UiAssetTable;

namespace {

std::string brotli(const std::string& plain) {
    std::size_t size = BrotliEncoderMaxCompressedSize(plain.size()) + 16;
    std::string out(size, '\0');
    // The size goes in as the room in the output string and comes back as the number of bytes
    // written, which the resize below cuts the string to.
    EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                                      reinterpret_cast<const std::uint8_t*>(plain.data()), &size,
                                      reinterpret_cast<std::uint8_t*>(out.data())));
    out.resize(size);
    return out;
}

// A table like the generated one, built from plain files; `raw` entries are stored as given.
class TestTable {
  public:
    // Raw entries are stored last, so a key given in both maps keeps its raw bytes.
    TestTable(const std::map<std::string, std::string>& files,
              const std::map<std::string, std::string>& raw = {}) {
        for (const auto& [key, plain] : files)
            m_stored[key] = brotli(plain);
        for (const auto& [key, bytes] : raw)
            m_stored[key] = bytes;
        // The entries are views into the strings of m_stored, whose map nodes stay where they are.
        // The lookup's binary search relies on the sorted order.
        for (const auto& [key, compressed] : m_stored) // std::map keeps keys sorted
            m_entries.push_back(UiAssetEntry{key, compressed});
    }
    // The table borrows m_entries and m_stored, so the TestTable has to outlive it.
    UiAssetTable table() const { return UiAssetTable{m_entries, "'sha256-test'"}; }

  private:
    std::map<std::string, std::string> m_stored;
    std::vector<UiAssetEntry> m_entries;
};

// At least 200,000 bytes, so decompression has to fill its 4096-byte output buffer again and
// again.
const std::string big_script = [] {
    std::string text;
    for (int line = 0; text.size() < 200'000; ++line)
        text += "const value" + std::to_string(line) + " = " + std::to_string(line * 7919) + ";\n";
    return text;
}();

const TestTable& ui_files() {
    // The PNG text is built with an explicit length of 6, since a plain literal would end at its
    // first zero byte. The truncated script keeps the first 500 bytes of a valid stream, so it
    // fails by running out of input and not by bad data.
    static const TestTable table({{"/index.html", "<!doctype html><title>Orvane</title>"},
                                  {"/favicon.svg", "<svg/>"},
                                  {"/assets/index-AbCd_-12.css", "body{}"},
                                  {"/assets/index-AbCd_-12.js", big_script},
                                  {"/assets/logo-Zz9Zz9Zz.png", std::string("\x89PNG\0\0", 6)},
                                  {"/docs/index.html", "<p>docs</p>"},
                                  {"/\xC3\xBC.txt", "umlaut"}},
                                 {{"/broken.txt", "not brotli at all"},
                                  {"/truncated.js", brotli(big_script).substr(0, 500)}});
    return table;
}

struct ResolveCase {
    std::string path;
    std::string key;
};

void PrintTo(const ResolveCase& value, std::ostream* out) {
    *out << '"' << value.path << '"';
}

class ResolveUiAsset : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveUiAsset, AnswersTheFileOrThePage) {
    const auto table = ui_files().table();
    const auto answer = orvane::resolve_ui_asset(table, GetParam().path);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer->key, GetParam().key);
    EXPECT_EQ(answer->bytes, orvane::lookup_ui_asset(table, GetParam().key));
}

// "/index" is found with ".html" added and "/docs" with "/index.html" added. "c%73s" decodes to
// "css". In "/%FC.txt" the byte FC is not valid UTF-8 and gets replaced, so no key matches and the
// page answers. "/assets/../index.html" is not shortened: it matches no key and falls back to the
// page too.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolveUiAsset,
    testing::Values(
        ResolveCase{"/", "/index.html"}, ResolveCase{"", "/index.html"},
        ResolveCase{"/index.html", "/index.html"}, ResolveCase{"index.html", "/index.html"},
        ResolveCase{"/app/files", "/index.html"}, ResolveCase{"/index", "/index.html"},
        ResolveCase{"/assets/index-AbCd_-12.css", "/assets/index-AbCd_-12.css"},
        ResolveCase{"/assets/index-AbCd_-12.css/", "/assets/index-AbCd_-12.css"},
        ResolveCase{"/assets/index-AbCd_-12.c%73s", "/assets/index-AbCd_-12.css"},
        ResolveCase{"/assets/%69ndex-AbCd_-12.js", "/assets/index-AbCd_-12.js"},
        ResolveCase{"/assets/missing-Qq1Qq1Qq.png", "/index.html"},
        ResolveCase{"/INDEX.HTML", "/index.html"}, ResolveCase{"/Favicon.svg", "/index.html"},
        ResolveCase{"/docs", "/docs/index.html"}, ResolveCase{"/docs/", "/docs/index.html"},
        ResolveCase{"/%C3%BC.txt", "/\xC3\xBC.txt"}, ResolveCase{"/%FC.txt", "/index.html"},
        ResolveCase{"/broken.txt", "/index.html"}, ResolveCase{"/truncated.js", "/index.html"},
        ResolveCase{"/assets/../index.html", "/index.html"}, ResolveCase{"//", "/index.html"}));

TEST(ResolveUiAsset, FailsOnlyWhenThePageItselfIsMissing) {
    const TestTable without_page(std::map<std::string, std::string>{{"/favicon.svg", "<svg/>"}});
    // The error quotes the path as it was requested, with "%20" and the last slash still in place.
    const auto answer = orvane::resolve_ui_asset(without_page.table(), "/app/files%20x/");
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), "asset not found: /app/files%20x/");
}

TEST(LookupUiAsset, FindsExactKeysAndDecompressesThemWhole) {
    const auto table = ui_files().table();
    EXPECT_EQ(orvane::lookup_ui_asset(table, "/assets/index-AbCd_-12.js"), big_script);
    EXPECT_EQ(orvane::lookup_ui_asset(table, "/assets/logo-Zz9Zz9Zz.png"),
              std::string("\x89PNG\0\0", 6));
    // A shorter name, a trailing space, a missing first slash and another case must all fail here,
    // as the lookup does no tidying of its own.
    EXPECT_EQ(orvane::lookup_ui_asset(table, "/index.htm"), std::nullopt);
    EXPECT_EQ(orvane::lookup_ui_asset(table, "/index.html "), std::nullopt);
    EXPECT_EQ(orvane::lookup_ui_asset(table, "index.html"), std::nullopt);
    EXPECT_EQ(orvane::lookup_ui_asset(table, "/Index.html"), std::nullopt);
    EXPECT_EQ(orvane::lookup_ui_asset(table, "/broken.txt"), std::nullopt);
    EXPECT_EQ(orvane::lookup_ui_asset(table, "/truncated.js"), std::nullopt);
    EXPECT_EQ(orvane::lookup_ui_asset(UiAssetTable{}, "/index.html"), std::nullopt);
}

} // namespace
