/*
 * Makes up file contents from one repeating table of bytes, so any range can be produced without
 * the bytes before it. generated_file_size reads the size out of a path, and fill_generated copies
 * the range a caller asks for; the offset is not checked against that size.
 */
#include "tests/fake_dsm/generated_file.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace orvane::fake_dsm {

namespace {

// A prime period: no chunk size of a sender or reader lines up with it, so a piece lost,
// repeated or out of place changes what follows.
constexpr std::size_t period = 65521;

const std::array<char, period>& pattern() {
    static const auto table = [] {
        std::array<char, period> bytes{};
        for (std::size_t i = 0; i < period; ++i)
            bytes[i] = static_cast<char>(((i * i * 31 + i * 7 + 13) >> 3) & 0xff);
        return bytes;
    }();
    return table;
}

} // namespace

std::optional<std::uint64_t> generated_file_size(std::string_view path) {
    constexpr std::string_view prefix = "/generated/";
    if (!path.starts_with(prefix))
        return std::nullopt;
    path.remove_prefix(prefix.size());
    auto slash = path.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == path.size())
        return std::nullopt;
    std::uint64_t size = 0;
    // The end check refuses digits followed by something else, as in "/generated/5x/a", and the
    // error check a number too big for 64 bits.
    auto [end, error] = std::from_chars(path.data(), path.data() + slash, size);
    if (error != std::errc() || end != path.data() + slash)
        return std::nullopt;
    return size;
}

void fill_generated(std::uint64_t offset, char* out, std::size_t count) {
    const auto& bytes = pattern();
    auto at = static_cast<std::size_t>(offset % period);
    while (count > 0) {
        // A run stops at the end of the table: offset 65520 with count 3 copies one byte, then two
        // from the start.
        auto run = std::min(count, period - at);
        std::memcpy(out, bytes.data() + at, run);
        out += run;
        count -= run;
        at = 0;
    }
}

std::string generated_bytes(std::uint64_t offset, std::size_t count) {
    std::string text(count, '\0');
    fill_generated(offset, text.data(), count);
    return text;
}

} // namespace orvane::fake_dsm
