// Packs the built UI folder into the program: every file Brotli-compressed into one blob that
// the generated source pulls in with .incbin, and a table of keys sorted byte by byte so that
// the program looks files up with a binary search and no set-up at start.
//
// Usage: ui_asset_pack <built UI folder> <generated .cpp> <blob file>

#include <algorithm>
#include <brotli/encode.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <openssl/evp.h>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct PackedFile {
    std::string key;
    std::string compressed;
    std::size_t plain_size = 0;
};

std::string read_file(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

void write_file(const fs::path& file, std::string_view contents) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!stream)
        throw std::runtime_error("cannot write " + file.string());
}

// The best quality is slow on big files, and pictures hardly compress at any quality; this
// keeps a full UI build within seconds at a cost of a few per cent of size on the big files.
int quality_for(std::size_t size) {
    if (size <= 1024 * 1024)
        return BROTLI_MAX_QUALITY;
    return 9;
}

std::string compress(const std::string& plain) {
    std::size_t size = BrotliEncoderMaxCompressedSize(plain.size());
    std::string output(size == 0 ? plain.size() + 1024 : size, '\0');
    size = output.size();
    if (!BrotliEncoderCompress(quality_for(plain.size()), BROTLI_DEFAULT_WINDOW,
                               BROTLI_MODE_GENERIC, plain.size(),
                               reinterpret_cast<const std::uint8_t*>(plain.data()), &size,
                               reinterpret_cast<std::uint8_t*>(output.data())))
        throw std::runtime_error("Brotli compression failed");
    output.resize(size);
    return output;
}

std::vector<fs::path> list_files(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    return files;
}

std::vector<PackedFile> pack(const fs::path& root) {
    std::vector<std::future<PackedFile>> jobs;
    for (const auto& file : list_files(root)) {
        jobs.push_back(std::async(std::launch::async, [root, file] {
            const std::string plain = read_file(file);
            return PackedFile{"/" + fs::relative(file, root).generic_string(), compress(plain),
                              plain.size()};
        }));
    }
    std::vector<PackedFile> packed;
    for (auto& job : jobs)
        packed.push_back(job.get());
    std::sort(packed.begin(), packed.end(),
              [](const PackedFile& a, const PackedFile& b) { return a.key < b.key; });
    return packed;
}

// The address of the page's script bundle: the src of the first <script> in index.html.
std::optional<std::string> script_source(std::string_view page) {
    const std::size_t tag = page.find("<script");
    if (tag == std::string_view::npos)
        return std::nullopt;
    const std::size_t tag_end = page.find('>', tag);
    const std::string_view attributes = page.substr(tag, tag_end - tag);
    const std::size_t src = attributes.find("src=\"");
    if (src == std::string_view::npos)
        return std::nullopt;
    const std::size_t start = src + 5;
    const std::size_t end = attributes.find('"', start);
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string address(attributes.substr(start, end - start));
    if (address.starts_with("./"))
        address.erase(0, 1);
    if (!address.starts_with("/"))
        address.insert(0, "/");
    return address;
}

std::string sha256_source(std::string_view script) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digest_size = 0;
    if (EVP_Digest(script.data(), script.size(), digest, &digest_size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    std::string base64(4 * ((digest_size + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest,
                                        static_cast<int>(digest_size));
    base64.resize(static_cast<std::size_t>(written));
    return "'sha256-" + base64 + "'";
}

std::string page_script_hash(const fs::path& root) {
    const auto page = read_file(root / "index.html");
    const auto source = script_source(page);
    if (!source)
        throw std::runtime_error("index.html names no script");
    return sha256_source(read_file(root / source->substr(1)));
}

// A C++ string literal of arbitrary bytes (keys and hashes are short).
std::string literal(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F || c == '?') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The blob path inside an assembler string.
std::string assembler_string(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string generated_source(const std::vector<PackedFile>& files, const std::string& hash,
                             const fs::path& blob) {
    std::size_t total = 0;
    for (const auto& file : files)
        total += file.compressed.size();
    std::ostringstream out;
    out << "// Generated by ui_asset_pack from the built UI. Do not edit.\n"
           "#include \"core/config/ui_assets.hpp\"\n\n"
           "asm(\".section .rodata.orvane_ui_assets,\\\"a\\\",@progbits\\n\"\n"
           "    \".globl orvane_ui_asset_blob\\n\"\n"
           "    \".hidden orvane_ui_asset_blob\\n\"\n"
           "    \".type orvane_ui_asset_blob, @object\\n\"\n"
           "    \"orvane_ui_asset_blob:\\n\"\n"
           "    \".incbin \\\""
        << assembler_string(assembler_string(fs::absolute(blob).string()))
        << "\\\"\\n\"\n"
           "    \".byte 0\\n\"\n"
           "    \".size orvane_ui_asset_blob, .-orvane_ui_asset_blob\\n\"\n"
           "    \".previous\\n\");\n\n"
           "extern \"C\" __attribute__((visibility(\"hidden\"))) const char orvane_ui_asset_blob["
        << total + 1
        << "];\n\n"
           "namespace orvane {\n"
           "namespace {\n\n"
           "constexpr UiAssetEntry entries[] = {\n";
    std::size_t offset = 0;
    for (const auto& file : files) {
        out << "    {" << literal(file.key) << ", {orvane_ui_asset_blob + " << offset << ", "
            << file.compressed.size() << "}}, // " << file.plain_size << " bytes plain\n";
        offset += file.compressed.size();
    }
    out << "};\n\n"
           "constexpr UiAssetTable table{entries, "
        << literal(hash)
        << "};\n\n"
           "} // namespace\n\n"
           "const UiAssetTable& embedded_ui_assets() { return table; }\n\n"
           "} // namespace orvane\n";
    return out.str();
}

// Rewrites a file only when its contents change, so an unchanged UI recompiles nothing.
void update_file(const fs::path& file, const std::string& contents) {
    std::error_code error;
    if (fs::exists(file, error) && read_file(file) == contents)
        return;
    write_file(file, contents);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: ui_asset_pack <built UI folder> <generated .cpp> <blob file>\n";
        return 2;
    }
    try {
        const fs::path root = argv[1];
        const auto files = pack(root);
        if (files.empty())
            throw std::runtime_error(root.string() + " holds no files");
        std::string blob;
        for (const auto& file : files)
            blob += file.compressed;
        update_file(argv[3], blob);
        update_file(argv[2], generated_source(files, page_script_hash(root), argv[3]));
        std::size_t plain = 0;
        for (const auto& file : files)
            plain += file.plain_size;
        std::cout << "ui_asset_pack: " << files.size() << " files, " << plain << " bytes as "
                  << blob.size() << " compressed\n";
    } catch (const std::exception& error) {
        std::cerr << "ui_asset_pack: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
