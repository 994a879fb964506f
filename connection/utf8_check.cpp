/*
 * Steps through the text one code point at a time with ICU and stops at the first sequence that
 * does not decode.
 */
#include "connection/utf8_check.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unicode/utf8.h>

namespace orvane {

Status check_utf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // U8_NEXT counts in 32-bit signed offsets, so a longer text is refused before the narrowing
    // cast.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return fail("text of " + std::to_string(bytes.size()) + " bytes is too long to check");
    const auto length = static_cast<std::int32_t>(bytes.size());
    std::int32_t offset = 0;
    while (offset < length) {
        // U8_NEXT moves `offset` even past a bad sequence, so its beginning is kept for the
        // message.
        const std::int32_t start = offset;
        UChar32 c = 0;
        U8_NEXT(data, offset, length, c);
        if (c < 0)
            return fail("invalid UTF-8 sequence at byte offset " + std::to_string(start));
    }
    return done();
}

} // namespace orvane
