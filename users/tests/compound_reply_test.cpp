// How the compound commands reduce the NAS's reply: the first result's outcome, and each
// application's rules.

#include "users/compound_reply.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using nlohmann::json;

// One reply and the two answers it must reduce to. All three texts are parsed before they are
// compared, so spacing and the order of keys in a row do not matter.
struct Reduction {
    const char* label;
    const char* reply;
    const char* kept;    // the answer of the read that keeps data
    const char* dropped; // the answer of a change
};

// gtest prints a failing row through this overload. Without it the struct would show as raw bytes,
// and since the tests are named by index, nothing would tell which reply was meant.
void PrintTo(const Reduction& row, std::ostream* out) {
    *out << row.label;
}

class FirstResult : public ::testing::TestWithParam<Reduction> {};

// Reduces each reply in both modes. A refusal comes out the same in both; a success differs, as
// only the kept mode answers a "data" key.
TEST_P(FirstResult, DecidesTheAnswer) {
    // Both calls below get this one object, so the second expectation also relies on the first
    // call leaving the reply as parsed.
    auto reply = json::parse(GetParam().reply);
    EXPECT_EQ(reduce_compound_reply(reply, CompoundData::kept), json::parse(GetParam().kept));
    EXPECT_EQ(reduce_compound_reply(reply, CompoundData::dropped), json::parse(GetParam().dropped));
}

// A success needs a "result" list whose first entry holds the boolean true. The envelope's own
// "success" cannot stand in for it: an empty list under an outer true is still refused. A kept
// success without data answers null, and a refusal has an "error" key only if the reply gave one.
// The labels hold blanks, which test names may not, so the tests are called row0, row1 and so on.
INSTANTIATE_TEST_SUITE_P(
    Replies, FirstResult,
    ::testing::Values(
        Reduction{"a success with data",
                  R"({"data":{"result":[{"success":true,"data":{"shares":[]}}]},"success":true})",
                  R"({"data":{"shares":[]},"success":true})", R"({"success":true})"},
        Reduction{"a success without data", R"({"data":{"result":[{"success":true}]}})",
                  R"({"data":null,"success":true})", R"({"success":true})"},
        Reduction{"only the first result counts",
                  R"({"data":{"result":[{"success":true,"data":1},{"success":false}]}})",
                  R"({"data":1,"success":true})", R"({"success":true})"},
        Reduction{
            "a refused first result names its error",
            R"({"data":{"result":[{"success":false,"error":{"code":105}},{"success":true}]}})",
            R"({"error":{"code":105},"success":false})",
            R"({"error":{"code":105},"success":false})"},
        Reduction{"success as a text is no success", R"({"data":{"result":[{"success":"true"}]}})",
                  R"({"success":false})", R"({"success":false})"},
        Reduction{"success as a number is no success", R"({"data":{"result":[{"success":1}]}})",
                  R"({"success":false})", R"({"success":false})"},
        Reduction{"an empty result list", R"({"data":{"result":[]},"success":true})",
                  R"({"success":false})", R"({"success":false})"},
        Reduction{"a result that is no list", R"({"data":{"result":{"success":true}}})",
                  R"({"success":false})", R"({"success":false})"},
        Reduction{"a refused compound request names the envelope's error",
                  R"({"error":{"code":119},"success":false})",
                  R"({"error":{"code":119},"success":false})",
                  R"({"error":{"code":119},"success":false})"},
        Reduction{"data that is no object", R"({"data":[1],"success":true})",
                  R"({"success":false})", R"({"success":false})"},
        Reduction{"a reply that is no object", R"("text")", R"({"success":false})",
                  R"({"success":false})"}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// Compares the dumped text, since equality of JSON values would not show the order of keys.
// nlohmann::json sorts keys by default, which puts "data" first.
TEST(FirstResult, AnswersDataBeforeSuccess) {
    auto reply = json::parse(R"({"data":{"result":[{"success":true,"data":{"a":1}}]}})");
    EXPECT_EQ(reduce_compound_reply(reply, CompoundData::kept).dump(),
              R"({"data":{"a":1},"success":true})");
}

// The ids go with the results by position: the first id belongs to the first entry of the reply's
// "result" list.
struct Batch {
    const char* label;
    std::vector<std::string> ids;
    const char* reply;
    const char* answer;
};

void PrintTo(const Batch& row, std::ostream* out) {
    *out << row.label;
}

class RuleBatch : public ::testing::TestWithParam<Batch> {};

// The replies carry no ids, so the list passed in has to be in the order in which the rules were
// asked for.
TEST_P(RuleBatch, MapsEachIdToItsRules) {
    EXPECT_EQ(reduce_rule_batch(json::parse(GetParam().reply), GetParam().ids),
              json::parse(GetParam().answer));
}

// The "errors" key appears only if some id was not read; its value is null when the entry names no
// error or is missing. With ids a, a and a success followed by a refusal, the second entry takes a
// out of "data" again. The batch succeeds once there is a result list, even if ids in it fail;
// without the list "success" is false and "data" an empty object.
INSTANTIATE_TEST_SUITE_P(
    Replies, RuleBatch,
    ::testing::Values(
        Batch{
            "one read, one refused",
            {"a", "b"},
            R"({"data":{"result":[{"success":true,"data":{"rules":[{"entity_type":"everyone"}]}},
                                    {"success":false,"error":{"code":105}}]},"success":true})",
            R"({"data":{"a":[{"entity_type":"everyone"}]},"errors":{"b":{"code":105}},"success":true})"},
        Batch{
            "extra results are ignored",
            {"a"},
            R"({"data":{"result":[{"success":true,"data":{"rules":[]}},{"success":true,"data":{"rules":[1]}}]}})",
            R"({"data":{"a":[]},"success":true})"},
        Batch{"an id without a result is not read",
              {"a", "b"},
              R"({"data":{"result":[{"success":true,"data":{"rules":[]}}]}})",
              R"({"data":{"a":[]},"errors":{"b":null},"success":true})"},
        Batch{"rules missing, or data missing, read as null",
              {"a", "b"},
              R"({"data":{"result":[{"success":true,"data":{}},{"success":true}]}})",
              R"({"data":{"a":null,"b":null},"success":true})"},
        Batch{"rules of any type are passed on",
              {"a"},
              R"({"data":{"result":[{"success":true,"data":{"rules":"odd"}}]}})",
              R"({"data":{"a":"odd"},"success":true})"},
        Batch{
            "of two equal ids the later result wins",
            {"a", "a"},
            R"({"data":{"result":[{"success":true,"data":{"rules":[1]}},{"success":true,"data":{"rules":[2]}}]}})",
            R"({"data":{"a":[2]},"success":true})"},
        Batch{"a later refusal of an equal id wins too",
              {"a", "a"},
              R"({"data":{"result":[{"success":true,"data":{"rules":[1]}},{"success":false}]}})",
              R"({"data":{},"errors":{"a":null},"success":true})"},
        Batch{"no ids, nothing asked",
              {},
              R"({"data":{"result":[]},"success":true})",
              R"({"data":{},"success":true})"},
        Batch{"a wholly refused request is an error, not an empty map",
              {"a"},
              R"({"error":{"code":105},"success":false})",
              R"({"data":{},"error":{"code":105},"success":false})"},
        Batch{"a result that is no list",
              {"a"},
              R"({"data":{"result":null}})",
              R"({"data":{},"success":false})"}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

} // namespace
} // namespace orvane
