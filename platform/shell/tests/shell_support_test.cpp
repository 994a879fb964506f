/*
 * Checks the shell's helpers that work without a window: content types, the two address tests, the
 * reading of bridge messages and the page script. Tables serve where each input has one expected
 * answer. The message texts are written by hand in the shape the page script posts, so they do not
 * follow by themselves when that shape changes.
 */
#include "platform/shell/content_type.hpp"
#include "platform/shell/page_bridge.hpp"
#include "platform/shell/url_policy.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace orvane::platform {
namespace {

struct TypeCase {
    std::string_view key;
    std::string_view type;
};

void PrintTo(const TypeCase& value, std::ostream* out) {
    *out << value.key;
}

class ContentTypeTest : public testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypeTest, FollowsTheKeysExtension) {
    EXPECT_EQ(content_type_for_key(GetParam().key), GetParam().type);
}

// The upper-case ".JPG" requires the extension to match whatever its case.
// "/assets.d/no-extension" has its only dot in a folder name, which must not be taken for an
// extension. Unknown extensions fall back to application/octet-stream.
INSTANTIATE_TEST_SUITE_P(
    Keys, ContentTypeTest,
    testing::Values(TypeCase{"/index.html", "text/html"},
                    TypeCase{"/assets/index-BwO-L-8b.js", "text/javascript"},
                    TypeCase{"/assets/index-C9HurGaK.css", "text/css"},
                    TypeCase{"/assets/DS918plus-DYnknmFt.png", "image/png"},
                    TypeCase{"/assets/neon-network-bg-CZdeN7Uc.JPG", "image/jpeg"},
                    TypeCase{"/favicon.svg", "image/svg+xml"},
                    TypeCase{"/fonts/inter.woff2", "font/woff2"},
                    TypeCase{"/assets.d/no-extension", "application/octet-stream"},
                    TypeCase{"/weird.exe", "application/octet-stream"}));

struct UrlCase {
    std::string_view url;
    bool openable;
};

// The quotes keep the empty address visible in a failure report.
void PrintTo(const UrlCase& value, std::ostream* out) {
    *out << '"' << value.url << '"';
}

class SystemOpenerTest : public testing::TestWithParam<UrlCase> {};

TEST_P(SystemOpenerTest, OpensOnlyWebMailAndPhoneAddresses) {
    EXPECT_EQ(is_system_openable(GetParam().url), GetParam().openable);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SystemOpenerTest,
    testing::Values(UrlCase{"https://example.com/a?b", true},
                    UrlCase{"http://192.0.2.1:5000/", true},
                    UrlCase{"mailto:someone@example.com", true}, UrlCase{"tel:+15550100", true},
                    UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                    UrlCase{"orvane://app/", false}, UrlCase{"ftp://example.com/", false},
                    UrlCase{"http:relative", false}, UrlCase{"", false}));

TEST(AppOriginTest, AcceptsOnlyTheProgramsOwnOrigin) {
    EXPECT_TRUE(is_app_origin("orvane://app/"));
    EXPECT_TRUE(is_app_origin("orvane://app/app/files?x=1"));
    EXPECT_TRUE(is_app_origin("orvane://app"));
    EXPECT_FALSE(is_app_origin("orvane://application/"));
    EXPECT_FALSE(is_app_origin("orvane://app.example.com/"));
    EXPECT_FALSE(is_app_origin("orvane://app:8080/"));
    EXPECT_FALSE(is_app_origin("https://app/"));
    EXPECT_FALSE(is_app_origin("about:blank"));
}

// The same text is spelled out in the messages and in the script check below, so they must change
// together.
constexpr std::string_view token = "0123456789abcdef";

TEST(PageMessageTest, ReadsACallWithItsArgumentTextUntouched) {
    const auto message = read_page_message(
        R"({"token":"0123456789abcdef","id":7,"name":"file_list","args":"{\"b\":1,\"a\":\"é\"}"})",
        token);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->id, 7u);
    EXPECT_EQ(message->name, "file_list");
    // The key b still stands before a. Parsing the arguments and writing them out again would have
    // sorted the keys.
    EXPECT_EQ(message->args_json, R"({"b":1,"a":"é"})");
    EXPECT_FALSE(message->args_are_bytes);
}

// Two cases without `args` that must stay apart: an ordinary call gets "{}", a bytes call keeps
// its text empty.
TEST(PageMessageTest, ReadsMissingArgumentsAsAnEmptyObjectAndMarksBytes) {
    const auto plain =
        read_page_message(R"({"token":"0123456789abcdef","id":1,"name":"nas_logout"})", token);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->args_json, "{}");

    const auto bytes = read_page_message(
        R"({"token":"0123456789abcdef","id":2,"name":"secure_save","bytes":true})", token);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->args_are_bytes);
    EXPECT_TRUE(bytes->args_json.empty());
}

class RefusedMessageTest : public testing::TestWithParam<std::string_view> {};

TEST_P(RefusedMessageTest, IsNotRead) {
    EXPECT_FALSE(read_page_message(GetParam(), token).has_value());
}

// Each text breaks one rule: the token is missing or wrong, the id is negative, text or a
// fraction, the name is a number, `args` is an object instead of text, or the whole is not a JSON
// object. Several leave out `args`, which is allowed, so the refusal there comes from the id or
// the name.
INSTANTIATE_TEST_SUITE_P(
    Messages, RefusedMessageTest,
    testing::Values(R"({"id":1,"name":"x","args":"{}"})",
                    R"({"token":"wrong","id":1,"name":"x","args":"{}"})",
                    R"({"token":"0123456789abcdef","id":-1,"name":"x"})",
                    R"({"token":"0123456789abcdef","id":"1","name":"x"})",
                    R"({"token":"0123456789abcdef","id":1.5,"name":"x"})",
                    R"({"token":"0123456789abcdef","id":1,"name":3})",
                    R"({"token":"0123456789abcdef","id":1,"name":"x","args":{"a":1}})",
                    R"(["token","0123456789abcdef"])", "not json", ""));

// Searching with the quotes shows that the token landed inside the script's literal. page_script
// replaces one marker only, so the second check fails if the template ever gains another.
TEST(PageScriptTest, CarriesTheTokenOnce) {
    const auto script = page_script(token);
    EXPECT_NE(script.find("'0123456789abcdef'"), std::string::npos);
    EXPECT_EQ(script.find("@TOKEN@"), std::string::npos);
}

TEST(ShellOperationTest, IsToldByItsColon) {
    EXPECT_TRUE(is_shell_operation("window:close"));
    EXPECT_TRUE(is_shell_operation("opener:open_url"));
    EXPECT_FALSE(is_shell_operation("nas_login"));
}

} // namespace
} // namespace orvane::platform
