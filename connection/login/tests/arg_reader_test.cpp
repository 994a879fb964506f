#include "connection/login/login_request.hpp"
#include "core/commands/arg_reader.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <variant>

namespace {

using nlohmann::json;
using orvane::ArgReader;

template <class T> std::string failure_of(const char* text) {
    auto read = ArgReader<T>::read(json::parse(text));
    return read ? std::string("<accepted>") : read.error();
}

struct Refusal {
    const char* label;
    std::function<std::string()> read;
    const char* text;
};

void PrintTo(const Refusal& value, std::ostream* out) {
    *out << value.label;
}

class ReaderRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(ReaderRefusal, NamesWhatWasGivenAndWhatWasExpected) {
    EXPECT_EQ(GetParam().read(), GetParam().text);
}

using LoginRequest = orvane::LoginRequest;

INSTANTIATE_TEST_SUITE_P(
    Table, ReaderRefusal,
    testing::Values(
        Refusal{"string_for_u32", [] { return failure_of<std::uint32_t>(R"("5")"); },
                R"(invalid type: string "5", expected u32)"},
        Refusal{"negative_u32", [] { return failure_of<std::uint32_t>("-1"); },
                "invalid value: integer `-1`, expected u32"},
        Refusal{"u32_overflow", [] { return failure_of<std::uint32_t>("4294967296"); },
                "invalid value: integer `4294967296`, expected u32"},
        Refusal{"u16_overflow", [] { return failure_of<std::uint16_t>("65536"); },
                "invalid value: integer `65536`, expected u16"},
        Refusal{"u8_overflow", [] { return failure_of<std::uint8_t>("256"); },
                "invalid value: integer `256`, expected u8"},
        Refusal{"fraction_u64", [] { return failure_of<std::uint64_t>("1.5"); },
                "invalid type: floating point `1.5`, expected u64"},
        Refusal{"whole_float_u64", [] { return failure_of<std::uint64_t>("2.0"); },
                "invalid type: floating point `2.0`, expected u64"},
        Refusal{"huge_float_u64", [] { return failure_of<std::uint64_t>("1e20"); },
                "invalid type: floating point `1e20`, expected u64"},
        Refusal{"i64_overflow", [] { return failure_of<std::int64_t>("9223372036854775808"); },
                "invalid value: integer `9223372036854775808`, expected i64"},
        Refusal{"null_string", [] { return failure_of<std::string>("null"); },
                "invalid type: null, expected a string"},
        Refusal{"number_string", [] { return failure_of<std::string>("5"); },
                "invalid type: integer `5`, expected a string"},
        Refusal{"array_bool", [] { return failure_of<bool>("[]"); },
                "invalid type: sequence, expected a boolean"},
        Refusal{"map_f64", [] { return failure_of<double>("{}"); },
                "invalid type: map, expected f64"},
        Refusal{"escaped_text", [] { return failure_of<bool>(R"("a\"b\n")"); },
                R"(invalid type: string "a\"b\n", expected a boolean)"},
        Refusal{"string_for_vector", [] { return failure_of<std::vector<std::string>>(R"("a")"); },
                R"(invalid type: string "a", expected a sequence)"},
        Refusal{"bad_element", [] { return failure_of<std::vector<std::string>>(R"(["a", 1])"); },
                "invalid type: integer `1`, expected a string"},
        Refusal{"optional_inner", [] { return failure_of<std::optional<std::uint32_t>>("true"); },
                "invalid type: boolean `true`, expected u32"},
        Refusal{"missing_field",
                [] { return failure_of<LoginRequest>(R"({"username":"u","password":"p"})"); },
                "missing field `address`"},
        Refusal{"short_array", [] { return failure_of<LoginRequest>(R"(["a","u","p"])"); },
                "invalid length 3, expected struct LoginRequest with 6 elements"},
        Refusal{"long_array",
                [] { return failure_of<LoginRequest>(R"(["a","u","p",null,null,null,1])"); },
                "invalid length 7, expected fewer elements in array"},
        Refusal{"record_of_text", [] { return failure_of<LoginRequest>(R"("x")"); },
                R"(invalid type: string "x", expected struct LoginRequest)"},
        Refusal{"record_member_type",
                [] {
                    return failure_of<LoginRequest>(
                        R"({"address":"a","username":"u","password":"p","otp_code":7})");
                },
                "invalid type: integer `7`, expected a string"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ArgReader, ReadsTheFiveElementLoginArrayAsARequestWithoutPin) {
    auto request = ArgReader<LoginRequest>::read(json::parse(R"(["nas","u","p",null,"dev"])"));
    ASSERT_TRUE(request.ok()) << request.error();
    EXPECT_EQ(request->address, "nas");
    EXPECT_EQ(request->device_id, "dev");
    EXPECT_FALSE(request->cert_fingerprint.has_value());
}

TEST(ArgReader, ReadsValuesInRange) {
    EXPECT_EQ(*ArgReader<std::uint32_t>::read(json(4294967295u)), 4294967295u);
    EXPECT_EQ(*ArgReader<std::uint16_t>::read(json(65535)), 65535);
    EXPECT_EQ(*ArgReader<std::int64_t>::read(json(-5)), -5);
    EXPECT_EQ(*ArgReader<std::uint64_t>::read(json::parse("18446744073709551615")),
              18446744073709551615ull);
    EXPECT_DOUBLE_EQ(*ArgReader<double>::read(json(3)), 3.0);
    EXPECT_FALSE(ArgReader<std::optional<std::string>>::read(json(nullptr))->has_value());
    EXPECT_EQ(*ArgReader<std::vector<std::string>>::read(json::parse(R"(["a","b"])")),
              (std::vector<std::string>{"a", "b"}));
}

TEST(ArgReader, ReadsARecordFromAnObjectIgnoringUnknownMembers) {
    auto read = ArgReader<LoginRequest>::read(json::parse(
        R"({"password":"p","address":"nas:5000","username":"u","otp_code":null,"extra":1})"));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->address, "nas:5000");
    EXPECT_EQ(read->username, "u");
    EXPECT_EQ(read->password, "p");
    EXPECT_FALSE(read->otp_code);
    EXPECT_FALSE(read->device_id);
}

TEST(ArgReader, ReadsARecordFromAnArrayInFieldOrder) {
    auto read = ArgReader<LoginRequest>::read(json::parse(R"(["a","u","p","123456",null,null])"));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->address, "a");
    EXPECT_EQ(read->otp_code, "123456");
    EXPECT_FALSE(read->device_id);
}

TEST(ParseArguments, RefusesARepeatedKeyAtAnyDepth) {
    auto top = orvane::parse_arguments(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(std::holds_alternative<orvane::ParseFailure>(top));
    EXPECT_EQ(std::get<orvane::ParseFailure>(top).top_level_key, "a");
    EXPECT_EQ(std::get<orvane::ParseFailure>(top).message, "duplicate field `a`");

    auto nested = orvane::parse_arguments(
        R"({"x":1,"request":{"address":"a","username":"u","address":"b"}})");
    ASSERT_TRUE(std::holds_alternative<orvane::ParseFailure>(nested));
    EXPECT_EQ(std::get<orvane::ParseFailure>(nested).top_level_key, "request");
    EXPECT_EQ(std::get<orvane::ParseFailure>(nested).message, "duplicate field `address`");
}

// Found by fuzzing: a number past the range of a double is a parse failure like any other,
// not an exception out of the reader.
TEST(ParseArguments, RefusesANumberTooLargeForADouble) {
    for (std::string text : {R"({"step":1e999})", "66666666666606e666666666666666666666=nn,[,]"}) {
        auto parsed = orvane::parse_arguments(text);
        ASSERT_TRUE(std::holds_alternative<orvane::ParseFailure>(parsed)) << text;
        EXPECT_NE(std::get<orvane::ParseFailure>(parsed).message.find("number overflow"),
                  std::string::npos)
            << std::get<orvane::ParseFailure>(parsed).message;
    }
}

TEST(ParseArguments, AcceptsTheSameKeyInSiblingObjects) {
    auto parsed = orvane::parse_arguments(R"({"a":{"k":1},"b":{"k":2},"c":[{"k":1},{"k":2}]})");
    ASSERT_TRUE(std::holds_alternative<json>(parsed));
    EXPECT_EQ(std::get<json>(parsed)["b"]["k"], 2);
}

} // namespace
