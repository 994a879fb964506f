/*
 * Checks that bytes become two hex digits each in either case, and that turning a digit into its
 * value and back gives the same digit.
 */
#include "core/base/hex.hpp"

#include <array>
#include <gtest/gtest.h>

namespace {

using namespace orvane;

TEST(Hex, WritesTwoDigitsPerByteInTheAskedCase) {
    constexpr std::array<unsigned char, 5> bytes{0x00, 0x0f, 0xa5, 0x10, 0xff};
    EXPECT_EQ(hex_text(bytes), "000fa510ff");
    EXPECT_EQ(hex_text(bytes, HexCase::upper), "000FA510FF");
    EXPECT_EQ(hex_text(std::span<const unsigned char>()), "");
}

TEST(Hex, ReadsDigitsOfEitherCaseOnly) {
    for (char digit : std::string_view("0123456789abcdefABCDEF")) {
        auto letters = digit >= 'A' && digit <= 'F' ? HexCase::upper : HexCase::lower;
        EXPECT_EQ(hex_digit(static_cast<unsigned>(hex_digit_value(digit)), letters), digit);
    }
    // The length of 7 is given because the literal holds a NUL, where a plain string_view would
    // end and drop the last two characters.
    for (char other : std::string_view("gG:/ \0x", 7))
        EXPECT_EQ(hex_digit_value(other), -1) << other;
}

} // namespace
