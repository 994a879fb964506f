/*
 * Checks how the text of a NAS information page becomes a name, a model and a version. Three
 * groups test the building blocks on their own: model spelling, key=value lookup and JSON field
 * lookup. The last group runs describe_device over whole pages and so shows which source wins when
 * a page can be read in more than one way. The cases are mostly table rows, where an empty
 * expected value means that nothing usable was found.
 */
#include "connection/discovery/discovery_info.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace orvane {
namespace {

using Text = std::optional<std::string>;

// One model text and its normalised form; nullopt means that no name is left after trimming, as
// for "x_" or blanks.
struct ModelCase {
    std::string input;
    Text expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages.
// PrintToString quotes the text, which keeps blanks at its ends visible.
void PrintTo(const ModelCase& value, std::ostream* out) {
    *out << ::testing::PrintToString(value.input);
}

class NormalizeModelName : public testing::TestWithParam<ModelCase> {};

TEST_P(NormalizeModelName, WritesTheFamilyInCapitals) {
    EXPECT_EQ(normalize_model_name(GetParam().input), GetParam().expected);
}

// The rows fix these rules: what precedes the last underscore goes ("a_b_nvr1218" gives
// "NVR1218"), and only the family letters are capitalised, so "x_Rs10xs" keeps its "xs". A bare
// number gets DS in front, as "x_100+" gives "DS100+". Text without a known family stays as it is:
// "nv" is not enough for NVR.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeModelName,
    testing::Values(ModelCase{"x_ds100", "DS100"}, ModelCase{"x_Rs10xs", "RS10xs"},
                    ModelCase{"dva10", "DVA10"}, ModelCase{"x_100+", "DS100+"},
                    ModelCase{"abc", "abc"}, ModelCase{"x_", std::nullopt},
                    ModelCase{"synology_ds920+", "DS920+"}, ModelCase{"a_b_nvr1218", "NVR1218"},
                    ModelCase{"nvr", "NVR"}, ModelCase{"nv", "nv"}, ModelCase{"ds", "DS"},
                    ModelCase{"x_ fs6400 ", "FS6400"}, ModelCase{"sa3200d", "SA3200d"},
                    ModelCase{"uc3200", "UC3200"}, ModelCase{"  ", std::nullopt}));

// A page text, the key to look up and the decoded value, or nullopt when the key is absent or its
// value unusable.
struct KeyValueCase {
    std::string text;
    std::string key;
    Text expected;
};

void PrintTo(const KeyValueCase& value, std::ostream* out) {
    *out << value.key << " in " << ::testing::PrintToString(value.text);
}

class ExtractKeyValue : public testing::TestWithParam<KeyValueCase> {};

TEST_P(ExtractKeyValue, ReadsUpToTheFirstStopCharacter) {
    EXPECT_EQ(extract_key_value(GetParam().text, GetParam().key), GetParam().expected);
}

// A blank or an inner line break does not end a value, but &, quotes and angle brackets do. A
// value that starts with a quote is therefore empty and gives nullopt. The key matches inside a
// longer word, so "xmajor=9" answers for "major". Trimming comes before percent-decoding:
// "%20x%20" keeps its blanks. "+" stays a plus, and "%E9" fails because that byte alone is not
// valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtractKeyValue,
    testing::Values(KeyValueCase{"major=7&minor=2", "major", "7"},
                    KeyValueCase{"major=7 minor=2", "major", "7 minor=2"},
                    KeyValueCase{"unique=synology_ds920+\";", "unique", "synology_ds920+"},
                    KeyValueCase{"unique=\"synology_ds920+\"", "unique", std::nullopt},
                    KeyValueCase{"a=1'b", "a", "1"}, KeyValueCase{"a=1<b", "a", "1"},
                    KeyValueCase{"a=1>b", "a", "1"}, KeyValueCase{"a=\n 1\n2 \n", "a", "1\n2"},
                    KeyValueCase{"xmajor=9&major=7", "major", "9"},
                    KeyValueCase{"name=My%20NAS%C3%A9", "name", "My NAS\xC3\xA9"},
                    KeyValueCase{"name=%20x%20", "name", " x "},
                    KeyValueCase{"name=a+b", "name", "a+b"},
                    KeyValueCase{"name=%E9", "name", std::nullopt},
                    KeyValueCase{"name=  &x=1", "name", std::nullopt},
                    KeyValueCase{"name=", "name", std::nullopt},
                    KeyValueCase{"other=1", "name", std::nullopt}));

// The nested "model" beats the top-level "model_name": the first key is looked for at both levels
// before the second key is tried.
TEST(FirstStringField, KeysComeBeforeLevels) {
    auto value = nlohmann::json::parse(R"({"model_name":"top","data":{"model":"nested"}})");
    EXPECT_EQ(first_string_field(value, {"model", "model_name"}), "nested");
}

TEST(FirstStringField, OnlyNonBlankStringsMatchAndAreTrimmed) {
    auto value = nlohmann::json::parse(
        R"({"model":"  ","version":7,"flag":true,"list":["x"],"none":null,"name":"  NAS \n"})");
    EXPECT_EQ(first_string_field(value, {"model", "version", "flag", "list", "none"}),
              std::nullopt);
    // The blank "model" is passed over, not returned as an empty text, and the next key supplies
    // the value.
    EXPECT_EQ(first_string_field(value, {"model", "name"}), "NAS");
    // A list at the top, or a "data" member that is not an object, gives no match instead of an
    // exception.
    EXPECT_EQ(first_string_field(nlohmann::json::parse(R"(["model"])"), {"model"}), std::nullopt);
    EXPECT_EQ(first_string_field(nlohmann::json::parse(R"({"data":"model"})"), {"model"}),
              std::nullopt);
}

// One information page with its expected description. The name becomes part of the GoogleTest test
// name, so it must be unique and free of blanks and punctuation.
struct DescribeCase {
    std::string name;
    Text info_text;
    std::string expected_name;
    Text expected_model;
    Text expected_version;
};

void PrintTo(const DescribeCase& value, std::ostream* out) {
    *out << value.name;
}

class DescribeDevice : public testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeDevice, ReadsNameModelAndVersion) {
    const auto& row = GetParam();
    // The fixed host reappears in the expected names of rows whose page yields neither a name nor
    // a model.
    DeviceDescription description = describe_device(row.info_text, "192.168.1.9");
    EXPECT_EQ(description.name, row.expected_name);
    EXPECT_EQ(description.model, row.expected_model);
    EXPECT_EQ(description.dsm_version, row.expected_version);
}

// In the first key-value row, "synology_ds920%2B" decodes to "synology_ds920+", normalises to
// "DS920+" and gives the name "Synology DS920+". A version from key values needs both major and
// minor; the build is optional. A JSON version that is a number is not used, and the key-value
// search then runs over the raw page, where it finds major=6&minor=2 inside the note. A model from
// JSON is trimmed but not normalised, unlike one from key values.
INSTANTIATE_TEST_SUITE_P(
    Table, DescribeDevice,
    testing::Values(
        DescribeCase{"PageFailed", std::nullopt, "Synology at 192.168.1.9", std::nullopt,
                     std::nullopt},
        DescribeCase{"KeyValuesWithBuild", "major=7&minor=2&build=100&unique=synology_ds920%2B",
                     "Synology DS920+", "DS920+", "DSM 7.2-100"},
        DescribeCase{"KeyValuesWithoutBuild", "major=7&minor=2", "Synology at 192.168.1.9",
                     std::nullopt, "DSM 7.2"},
        DescribeCase{"MajorAlone", "major=7", "Synology at 192.168.1.9", std::nullopt,
                     std::nullopt},
        DescribeCase{"JsonUnderData",
                     R"({"data":{"model":"DS224+","version":"7.2.1","hostname":"attic"}})", "attic",
                     "DS224+", "7.2.1"},
        DescribeCase{"JsonBlankModelFallsThrough",
                     R"({"model":" ","model_name":" RS822+ ","server_name":"rack"})", "rack",
                     "RS822+", std::nullopt},
        DescribeCase{"JsonNumberVersionTriesKeyValues",
                     "{\"version\":7,\"note\":\"major=6&minor=2\"}", "Synology at 192.168.1.9",
                     std::nullopt, "DSM 6.2"},
        DescribeCase{"JsonWithoutNameUsesModel", R"({"model":"DS118"})", "Synology DS118", "DS118",
                     std::nullopt},
        DescribeCase{"NameNeverFromKeyValues", "server_name=den&hostname=den",
                     "Synology at 192.168.1.9", std::nullopt, std::nullopt},
        DescribeCase{"JsonModelNotNormalised", R"({"model":"synology_ds920+"})",
                     "Synology synology_ds920+", "synology_ds920+", std::nullopt},
        DescribeCase{"EmptyPage", "", "Synology at 192.168.1.9", std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<DescribeCase>& info) { return info.param.name; });

} // namespace
} // namespace orvane
