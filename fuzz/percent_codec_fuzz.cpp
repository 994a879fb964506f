// Percent-encoding: decoding any text never fails hard, and encoding then decoding gives the
// text back.
#include "core/base/percent_codec.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)orvane::percent_decode(text);
    const auto bytes = orvane::percent_decode_bytes(text);
    const auto encoded = orvane::percent_encode(text);
    if (orvane::percent_decode_bytes(encoded) != text)
        std::abort();
    (void)bytes;
    return 0;
}
