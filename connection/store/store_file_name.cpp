/*
 * Turns a user id into a file name by walking it as UTF-8 and copying the bytes of its letters and
 * digits unchanged. Different ids can share a name: "local-desktop" and "localdesktop" both give
 * "localdesktop.enc".
 */
#include "connection/store/store_file_name.hpp"

#include <algorithm>
#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace orvane {
namespace {

bool is_letter_or_digit(UChar32 c) {
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC))
        return true;
    const auto category = u_charType(c);
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER ||
           category == U_OTHER_NUMBER;
}

} // namespace

std::string store_file_stem(std::string_view user_id) {
    std::string stem;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(user_id.data());
    // A user id comes from a command argument; one beyond 2 GiB is cut rather than overflowed.
    const auto length = static_cast<std::int32_t>(
        std::min<std::size_t>(user_id.size(), static_cast<std::size_t>(INT32_MAX)));
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 c = 0;
        // Moves offset past the sequence it reads, even an ill-formed one, for which c turns
        // negative; so the loop always ends.
        U8_NEXT(bytes, offset, length, c);
        if (c >= 0 && is_letter_or_digit(c))
            stem.append(user_id.substr(static_cast<std::size_t>(start),
                                       static_cast<std::size_t>(offset - start)));
    }
    return stem;
}

// An id without letters or digits, such as "--", gives just ".enc".
std::string store_file_name(std::string_view user_id) {
    return store_file_stem(user_id) + ".enc";
}

} // namespace orvane
