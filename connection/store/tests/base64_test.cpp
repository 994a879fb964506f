/*
 * Checks base64 encoding and decoding against known pairs in both directions, and checks that
 * decoding refuses other spellings.
 */
#include "connection/store/base64.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct Vector {
    std::string bytes;
    std::string text;
};

void PrintTo(const Vector& vector, std::ostream* out) {
    *out << '"' << vector.text << '"';
}

class Base64VectorTest : public ::testing::TestWithParam<Vector> {};

TEST_P(Base64VectorTest, EncodesAndDecodesTheStandardForm) {
    EXPECT_EQ(encode_base64(GetParam().bytes), GetParam().text);
    auto decoded = decode_base64(GetParam().text);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(*decoded, GetParam().bytes);
}

// The prefixes of "foobar" pass through each padding length. The last pair yields '+' and '/',
// which the URL variant of the alphabet replaces.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64VectorTest,
                         ::testing::Values(Vector{"", ""}, Vector{"f", "Zg=="},
                                           Vector{"fo", "Zm8="}, Vector{"foo", "Zm9v"},
                                           Vector{"foob", "Zm9vYg=="}, Vector{"fooba", "Zm9vYmE="},
                                           Vector{"foobar", "Zm9vYmFy"},
                                           Vector{"\xfb\xff\xbf", "+/+/"}));

class Base64RefusalTest : public ::testing::TestWithParam<std::string> {};

TEST_P(Base64RefusalTest, RefusesAllButTheCanonicalForm) {
    EXPECT_FALSE(decode_base64(GetParam()).ok()) << GetParam();
}

// "Zh==" carries the same byte as "Zg==" but sets one of the four unused bits: 'g' is 100000, 'h'
// is 100001. The explicit length 4 keeps the zero byte inside the last string.
INSTANTIATE_TEST_SUITE_P(NonCanonical, Base64RefusalTest,
                         ::testing::Values("Zg", "Zg=", "Zm8", "Zg===", "====", "Z===", "Zm=v",
                                           "Zh==", "Zm9=", "Zm9v\n", "Zm 9v", "Zm-_",
                                           "Zm9v====", std::string("Zm\0v", 4)));

} // namespace
} // namespace orvane
