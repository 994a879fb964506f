/*
 * Finds an entry by binary search and unpacks it with the Brotli streaming decoder. An absent key
 * and a damaged entry both end as nullopt, so a caller cannot tell them apart.
 */
#include "core/config/ui_asset_table.hpp"

#include <algorithm>
#include <brotli/decode.h>
#include <cstdint>
#include <memory>

namespace orvane {
namespace {

constexpr std::size_t piece_size = 4096;

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

std::optional<std::string> decompress(std::string_view compressed) {
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder)
        return std::nullopt;
    std::string output;
    output.reserve(compressed.size());
    auto next_in = reinterpret_cast<const std::uint8_t*>(compressed.data());
    std::size_t available_in = 0;
    std::size_t unread = compressed.size();
    std::uint8_t piece[piece_size];
    for (;;) {
        // Input is released in pieces: 10,000 bytes go in as 4096, 4096 and 1808. The decoder
        // moves next_in on by itself, so a refill changes just the counts.
        if (available_in == 0 && unread > 0) {
            available_in = std::min(unread, piece_size);
            unread -= available_in;
        }
        // The same buffer serves each round; afterwards piece_size - available_out bytes of it are
        // filled.
        std::uint8_t* next_out = piece;
        std::size_t available_out = piece_size;
        const auto status = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                          &available_out, &next_out, nullptr);
        output.append(reinterpret_cast<const char*>(piece), piece_size - available_out);
        switch (status) {
        case BROTLI_DECODER_RESULT_SUCCESS:
            // Bytes after the end of the stream mean the entry is not what was stored.
            if (available_in > 0 || unread > 0)
                return std::nullopt;
            return output;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
            if (unread == 0)
                return std::nullopt; // truncated
            break;
        // Nothing is lost when the buffer is full: its bytes are already appended, and the next
        // round offers it empty again.
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
            break;
        case BROTLI_DECODER_RESULT_ERROR:
            return std::nullopt;
        }
    }
}

} // namespace

std::optional<std::string> lookup_ui_asset(const UiAssetTable& table, std::string_view key) {
    // Needs the entries sorted by key. It gives the first key not less than the wanted one, so
    // "/index.htm" can land on "/index.html", which the comparison below then rejects.
    const auto entry = std::lower_bound(table.entries.begin(), table.entries.end(), key,
                                        [](const UiAssetEntry& candidate, std::string_view wanted) {
                                            return candidate.key < wanted;
                                        });
    if (entry == table.entries.end() || entry->key != key)
        return std::nullopt;
    return decompress(entry->compressed);
}

} // namespace orvane
