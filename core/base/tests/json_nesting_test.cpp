/*
 * Runs a table of JSON texts through the nesting check, each with a limit and the expected answer.
 * The limit itself is still allowed: "[]" has depth 1, so it passes limit 1 and exceeds limit 0.
 */
#include "core/base/json_nesting.hpp"

#include <gtest/gtest.h>
#include <string>

namespace orvane {
namespace {

// Puts all openers before all closers, so the deepest level equals `depth`: nested(2) is "[[]]".
std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

struct NestingCase {
    std::string text;
    std::size_t limit;
    bool deeper;
};

class NestingTest : public ::testing::TestWithParam<NestingCase> {};

TEST_P(NestingTest, CountsOnlyBracketsOutsideStrings) {
    // The message is cut to 80 characters because the largest case is 200000 characters long.
    EXPECT_EQ(nests_deeper_than(GetParam().text, GetParam().limit), GetParam().deeper)
        << GetParam().text.substr(0, 80);
}

// The two cases with backslashes differ in where the string ends. An escaped quote keeps it open,
// so the brackets after it are ignored; an escaped backslash leaves the next quote free to close
// it, so the following "[[" raises the depth to 3.
INSTANTIATE_TEST_SUITE_P(Texts, NestingTest,
                         ::testing::Values(NestingCase{"", 0, false}, NestingCase{"1", 0, false},
                                           NestingCase{"[]", 0, true}, NestingCase{"[]", 1, false},
                                           NestingCase{R"({"a":{"b":[1]}})", 3, false},
                                           NestingCase{R"({"a":{"b":[1]}})", 2, true},
                                           NestingCase{"[[],[],[]]", 2, false},
                                           NestingCase{R"(["[[[[", "\"[[[["])", 1, false},
                                           NestingCase{R"(["\\", [[]]])", 2, true},
                                           // Unbalanced closers never make the count negative.
                                           NestingCase{"]]]]][[", 1, true},
                                           NestingCase{nested(256), 256, false},
                                           NestingCase{nested(257), 256, true},
                                           NestingCase{nested(100000), 256, true},
                                           // An unterminated opener counts as soon as it is seen.
                                           NestingCase{std::string(300, '{'), 256, true}));

} // namespace
} // namespace orvane
