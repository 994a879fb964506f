/*
 * Pins down percent encoding and decoding with fixed tables, buffer comparisons and round trips.
 * The byte decoder leaves malformed escapes in place and may return arbitrary bytes. The text
 * decoder also wants the decoded bytes to be valid UTF-8, and otherwise returns an error with
 * those bytes and the place of the fault. The round trips depend on the encoder escaping "%"
 * itself, so that literal text cannot be taken for an escape.
 */
#include "core/base/percent_codec.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>

using orvane::percent_decode;
using orvane::percent_decode_bytes;
using orvane::percent_encode;

namespace {

// Shared by both tables: `input` is plain text for the encoder and escaped text for the byte
// decoder.
struct CodecCase {
    std::string input;
    std::string expected;
};

// GoogleTest finds this function through the argument's namespace, so it must stay beside the
// type. Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const CodecCase& value, std::ostream* out) {
    *out << '"' << value.input << '"';
}

class PercentEncode : public testing::TestWithParam<CodecCase> {};

TEST_P(PercentEncode, EscapesEveryReservedByteInUpperCase) {
    EXPECT_EQ(percent_encode(GetParam().input), GetParam().expected);
}

// Escaping works on bytes, not characters: one accented letter of two UTF-8 bytes becomes two
// escapes. A space becomes "%20" and never "+". The case with a NUL needs its explicit length, or
// the string would be empty.
INSTANTIATE_TEST_SUITE_P(
    Table, PercentEncode,
    testing::Values(CodecCase{"abc", "abc"}, CodecCase{"a b", "a%20b"},
                    CodecCase{"C:/x", "C%3A%2Fx"}, CodecCase{"\xC3\xA9", "%C3%A9"},
                    CodecCase{"\xC3\xBC", "%C3%BC"}, CodecCase{"+", "%2B"}, CodecCase{"~", "~"},
                    CodecCase{"", ""}, CodecCase{"-._~AZaz09", "-._~AZaz09"},
                    CodecCase{"%&=", "%25%26%3D"},
                    CodecCase{std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
                    CodecCase{"/video/Film (1999).mkv", "%2Fvideo%2FFilm%20%281999%29.mkv"}));

class PercentDecodeBytes : public testing::TestWithParam<CodecCase> {};

TEST_P(PercentDecodeBytes, ReplacesWellFormedEscapesOnly) {
    EXPECT_EQ(percent_decode_bytes(GetParam().input), GetParam().expected);
}

// A "%" without two hex digits after it is kept, and reading goes on with the very next byte. In
// "%%41" the first "%" therefore stays and "%41" still becomes "A", which gives "%A". A "+" is not
// turned into a space.
INSTANTIATE_TEST_SUITE_P(
    Table, PercentDecodeBytes,
    testing::Values(CodecCase{"a%20b", "a b"}, CodecCase{"%41%42", "AB"}, CodecCase{"%e9", "\xE9"},
                    CodecCase{"100%", "100%"}, CodecCase{"%4", "%4"}, CodecCase{"%zz", "%zz"},
                    CodecCase{"%4z", "%4z"}, CodecCase{"%%41", "%A"}, CodecCase{"a+b", "a+b"},
                    CodecCase{"", ""}, CodecCase{"%", "%"}, CodecCase{"x%", "x%"},
                    CodecCase{"%c3%bc", "\xC3\xBC"}, CodecCase{"%C3%BC", "\xC3\xBC"},
                    CodecCase{"%FF", "\xFF"}, CodecCase{"%00", {"\0", 1}},
                    CodecCase{"%g1%2", "%g1%2"}, CodecCase{"a%2Fb%2fc%", "a/b/c%"}));

TEST(PercentEncode, OutputHasNoLowerCaseHexDigits) {
    std::string all_bytes;
    // The counter is an int because an 8-bit type could not reach 256 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte)
        all_bytes.push_back(static_cast<char>(byte));
    const std::string encoded = percent_encode(all_bytes);
    for (std::size_t at = encoded.find('%'); at != std::string::npos;
         at = encoded.find('%', at + 1)) {
        // Two digits must follow each "%". This is asserted first because substr would quietly
        // return a shorter piece at the end of the text, and the check below would then pass on
        // missing digits.
        ASSERT_LE(at + 2, encoded.size() - 1);
        EXPECT_EQ(encoded.substr(at + 1, 2).find_first_of("abcdef"), std::string::npos);
    }
}

// The strings are long enough to live on the heap, so an unchanged buffer proves no copy.
TEST(PercentCodec, HandsTheInputBackWhenNothingChanges) {
    std::string plain(64, 'a');
    const char* buffer = plain.data();
    std::string encoded = percent_encode(std::move(plain));
    EXPECT_EQ(encoded.data(), buffer);

    // These three characters would be escaped by the encoder, but mean nothing to the decoder, so
    // the text must come through without a rewrite.
    std::string no_escape = std::string(64, 'b') + "+/&";
    buffer = no_escape.data();
    std::string decoded = percent_decode_bytes(std::move(no_escape));
    EXPECT_EQ(decoded.data(), buffer);

    // `buffer` still points at the storage first owned by `no_escape`, so this step shows that the
    // text decoder passes on what it was given as well.
    auto text = percent_decode(std::move(decoded));
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value().data(), buffer);
}

TEST(PercentDecode, AnswersValidUtf8AsText) {
    auto text = percent_decode("%C3%A9t%c3%a9");
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value(), "\xC3\xA9t\xC3\xA9");
}

// `position` counts decoded bytes, not characters of the input. For "%C3%A9%ED%A0%80" it is 2,
// after the two good bytes, although "%ED" starts at offset 6 of the escaped text.
struct InvalidCase {
    std::string input;
    std::string bytes;
    std::size_t position;
};

void PrintTo(const InvalidCase& value, std::ostream* out) {
    *out << testing::PrintToString(value.input);
}

class PercentDecodeInvalid : public testing::TestWithParam<InvalidCase> {};

TEST_P(PercentDecodeInvalid, CarriesTheBytesAndThePositionOfTheFault) {
    auto text = percent_decode(GetParam().input);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().bytes, GetParam().bytes);
    EXPECT_EQ(text.error().position, GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Table, PercentDecodeInvalid,
                         testing::Values(InvalidCase{"%E9", "\xE9", 0},
                                         InvalidCase{"%FF", "\xFF", 0},
                                         InvalidCase{"ab%C3", "ab\xC3", 2},
                                         InvalidCase{"%C3%A9%ED%A0%80", "\xC3\xA9\xED\xA0\x80", 2},
                                         InvalidCase{"x%C0%AF", "x\xC0\xAF", 1}));

// Invalid UTF-8 that holds no "%" is answered as it is: the caller gave it as text.
TEST(PercentDecode, PassesInputWithoutEscapesThrough) {
    auto text = percent_decode("\xFF");
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value(), "\xFF");
}

// The generator is taken by reference so that each call continues its sequence; a copy would yield
// the same text every time. With `ascii_heavy` about five characters in six come from a short set
// that includes "%", which makes accidental escapes likely. A length of 0 is possible, so empty
// text is covered too.
std::string random_bytes(std::mt19937& random, bool ascii_heavy) {
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> pick(0, 5);
    std::string text;
    for (int index = length(random); index > 0; --index) {
        if (ascii_heavy && pick(random) > 0)
            text.push_back("a%Z9-~ +/"[pick(random)]);
        else
            text.push_back(static_cast<char>(byte(random)));
    }
    return text;
}

TEST(PercentCodec, DecodingUndoesEncodingForAnyBytes) {
    // The fixed seed repeats the same inputs from run to run, so a failing round can be
    // reproduced.
    std::mt19937 random(20260101);
    for (int round = 0; round < 5000; ++round) {
        const std::string original = random_bytes(random, round % 2 == 0);
        const std::string encoded = percent_encode(original);
        EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789-._~%"),
                  std::string::npos);
        // The byte decoder is used because the random input is often not valid UTF-8, which the
        // text decoder would refuse.
        ASSERT_EQ(percent_decode_bytes(encoded), original) << encoded;
    }
}

TEST(PercentCodec, DecodingUndoesEncodingForText) {
    const std::string samples[] = {"",
                                   "Movies/Der Untergang (2004).mkv",
                                   "ü ö ä ß",
                                   "日本語/写真",
                                   "emoji \xF0\x9F\x8E\xAC",
                                   "100% & more=+"};
    for (const auto& sample : samples) {
        auto text = percent_decode(percent_encode(sample));
        ASSERT_TRUE(text.ok()) << sample;
        EXPECT_EQ(text.value(), sample);
    }
}

} // namespace
