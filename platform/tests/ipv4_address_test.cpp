/*
 * Checks how IPv4 addresses are trimmed, picked out of free text, parsed, formatted and ordered.
 * Trimming and extraction run from tables, where a value-parameterised test compares the
 * function's result with the expected value beside each input. Parsing and ordering use plain
 * tests on a few literals. Extracted addresses are turned back into text before the comparison, so
 * these cases depend on to_text as well as on the extraction.
 */
#include "platform/ipv4_address.hpp"
#include "platform/tests/ipv4_texts.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvane {
namespace {

using test_support::texts_of;

struct TrimCase {
    std::string input;
    std::string expected;
};

// GoogleTest finds this overload through the argument's namespace. Printing the input in quotes
// keeps an empty string visible in a failure message.
void PrintTo(const TrimCase& value, std::ostream* out) {
    *out << ::testing::PrintToString(value.input);
}

class TrimIpv4Text : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimIpv4Text, KeepsOnlyTheInnerRun) {
    EXPECT_EQ(trim_ipv4_text(GetParam().input), GetParam().expected);
}

// The kept run goes from the first digit or dot to the last one, whatever lies between: x1.2 y3x
// gives 1.2 y3, and IPv4 gives 4. Dots count even without digits, so the result need not be an
// address. The last input is split into two literals because a hex escape takes in every hex digit
// that follows it, and the address begins with digits.
INSTANTIATE_TEST_SUITE_P(Table, TrimIpv4Text,
                         testing::Values(TrimCase{"192.168.1.20(Preferred)", "192.168.1.20"},
                                         TrimCase{"[10.0.0.1]", "10.0.0.1"}, TrimCase{"IPv4", "4"},
                                         TrimCase{"Address.", "."}, TrimCase{". . .", ". . ."},
                                         TrimCase{"Preferred", ""}, TrimCase{"", ""},
                                         TrimCase{"x1.2 y3x", "1.2 y3"},
                                         TrimCase{".10.0.0.1.", ".10.0.0.1."},
                                         TrimCase{"\xC2\xA0"
                                                  "10.0.0.1\xE3\x80\x80",
                                                  "10.0.0.1"}));

// The name becomes part of the test's own name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct ExtractCase {
    std::string name;
    std::string text;
    std::vector<std::string> expected;
};

void PrintTo(const ExtractCase& value, std::ostream* out) {
    *out << value.name;
}

class ExtractPrivateIpv4s : public testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractPrivateIpv4s, FindsThePrivateAddresses) {
    // Vector equality checks order and repeats too, so an implementation that sorted or removed
    // duplicates would fail.
    EXPECT_EQ(texts_of(extract_private_ipv4s(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExtractPrivateIpv4s,
    testing::Values(
        ExtractCase{"LeadersColonAndBracket",
                    "IPv4 Address. . . . . . . . . . . : 192.168.1.20(Preferred)",
                    {"192.168.1.20"}},
        ExtractCase{"EverySeparator",
                    "(10.0.0.1),10.0.0.2:10.0.0.3[10.0.0.4]\t10.0.0.5\r\n10.0.0.6",
                    {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6"}},
        ExtractCase{"UnicodeWhiteSpaceSeparates",
                    "10.0.0.1\xC2\xA0"
                    "10.0.0.2\xE3\x80\x80"
                    "10.0.0.3\xE2\x80\xAF"
                    "10.0.0.4",
                    {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"}},
        ExtractCase{"RepeatsKeptInOrder",
                    "192.168.1.9 10.0.0.1 192.168.1.9",
                    {"192.168.1.9", "10.0.0.1", "192.168.1.9"}},
        ExtractCase{"PrivateEdges",
                    "10.0.0.0 10.255.255.255 172.16.0.0 172.31.255.1 192.168.0.0 "
                    "192.168.255.255",
                    {"10.0.0.0", "10.255.255.255", "172.16.0.0", "172.31.255.1", "192.168.0.0",
                     "192.168.255.255"}},
        ExtractCase{"PublicLoopbackLinkLocalSharedDropped",
                    "8.8.8.8 172.15.0.1 172.32.0.1 169.254.1.1 100.64.0.1 127.0.0.1 192.169.0.1 "
                    "0.0.0.0 255.255.255.255",
                    {}},
        ExtractCase{
            "LeadingZerosAreNoAddress", "192.168.001.5 010.0.0.1 10.0.0.00 10.0.0.0", {"10.0.0.0"}},
        ExtractCase{"OutOfRangeOctetsAreNoAddress", "192.168.1.256 10.0.0.999 10.300.0.1", {}},
        ExtractCase{"MalformedDottedDecimal",
                    "10.0.0 10.0.0.1.5 10..0.1 1000.0.0.1 10.0.0.1/24 10.0.0.-1 +10.0.0.1x",
                    {"10.0.0.1"}},
        ExtractCase{"IPv6PiecesReadAsNoAddress", "fe80::1c2d:3e4f%12 2001:db8::5 ::1", {}},
        ExtractCase{"ColonsCutTheTailOfAMappedAddress", "::ffff:10.0.0.1", {"10.0.0.1"}},
        ExtractCase{"InvalidUtf8BesideAddress",
                    "\xFF\xFE"
                    "10.1.2.3\xC3",
                    {"10.1.2.3"}},
        ExtractCase{"LinuxNeighbourTable",
                    "IP address       HW type     Flags       HW address            Mask     "
                    "Device\n"
                    "10.99.0.7        0x1         0x2         2a:1f:00:aa:bb:cc     *        "
                    "veth0\n"
                    "10.98.0.5        0x1         0x6         2a:1f:00:aa:bb:cd     *        "
                    "veth0\n"
                    "203.0.113.9      0x1         0x2         2a:1f:00:aa:bb:ce     *        "
                    "eth1\n",
                    {"10.99.0.7", "10.98.0.5"}},
        ExtractCase{"EmptyText", "", {}}),
    [](const testing::TestParamInfo<ExtractCase>& info) { return info.param.name; });

TEST(ParseIpv4, ReadsStrictDottedDecimalAndFormatsItBack) {
    for (std::string text : {"0.0.0.0", "255.255.255.255", "192.168.100.100", "10.0.0.1"}) {
        auto address = parse_ipv4(text);
        // The fatal assertion leaves the test here, so an empty result is never dereferenced
        // below.
        ASSERT_TRUE(address) << text;
        EXPECT_EQ(to_text(*address), text);
    }
    // Parsing takes the text as it stands: a single blank on either side is enough to refuse it.
    EXPECT_FALSE(parse_ipv4(""));
    EXPECT_FALSE(parse_ipv4(" 10.0.0.1"));
    EXPECT_FALSE(parse_ipv4("10.0.0.1 "));
}

TEST(Ipv4Order, IsNumericFromTheFirstOctet) {
    auto low = *parse_ipv4("192.168.1.9");
    auto high = *parse_ipv4("192.168.1.10");
    EXPECT_LT(low, high);
    // The first octet decides, 10 against 172, although each later octet of the smaller address is
    // the larger one.
    EXPECT_LT(*parse_ipv4("10.255.255.255"), *parse_ipv4("172.16.0.0"));
}

} // namespace
} // namespace orvane
