/*
 * Puts each input through both the fault finder and the replacer, so the two are held to the same
 * idea of what is ill-formed. Where no fault is expected, the text must come back as it was.
 */
#include "core/base/utf8.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// `first_invalid` is a byte offset, so "ok\xC3" gives 2; it is empty for valid input.
struct Utf8Case {
    std::string input;
    std::optional<std::size_t> first_invalid;
    std::string replaced;
};

void PrintTo(const Utf8Case& value, std::ostream* out) {
    *out << testing::PrintToString(value.input);
}

class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, FindsTheFirstFaultAndReplacesEachMaximalSubpart) {
    EXPECT_EQ(orvane::first_invalid_utf8(GetParam().input), GetParam().first_invalid);
    EXPECT_EQ(orvane::replace_invalid_utf8(GetParam().input), GetParam().replaced);
}

const std::string fffd = "\xEF\xBF\xBD";

// The literal "a\xFF" is kept apart from "b" because a hex escape takes in every hex digit that
// follows, and "b" is one.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8,
    testing::Values(Utf8Case{"", std::nullopt, ""}, Utf8Case{"plain", std::nullopt, "plain"},
                    Utf8Case{"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xAC", std::nullopt,
                             "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xAC"},
                    Utf8Case{"a\xFF"
                             "b",
                             1, "a" + fffd + "b"},
                    // A truncated sequence is one subpart, followed by what comes next.
                    Utf8Case{"\xE6\x97z", 0, fffd + "z"},
                    // Overlong, surrogate and too-large forms: each byte on its own.
                    Utf8Case{"\xC0\xAF", 0, fffd + fffd},
                    Utf8Case{"\xED\xA0\x80", 0, fffd + fffd + fffd},
                    Utf8Case{"\xF4\x90\x80\x80", 0, fffd + fffd + fffd + fffd},
                    Utf8Case{"ok\xC3", 2, "ok" + fffd}));

} // namespace
