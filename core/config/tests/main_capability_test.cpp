/*
 * Checks the rules that decide what a window may ask of the shell: grants looked up by operation
 * and window label, the address scope of the URL opener, and glob matching. The first two run from
 * tables whose rows hold the input and the expected verdict, so a new case needs just a new row.
 * The glob test calls the matcher directly.
 */
#include "core/config/main_capability.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

struct PermissionCase {
    std::string operation;
    std::string window;
    bool allowed;
};

// GoogleTest finds this overload through the argument's type and prints the row with it; without
// it the struct would appear as raw bytes.
void PrintTo(const PermissionCase& value, std::ostream* out) {
    *out << value.operation << " from " << value.window;
}

class MainCapability : public testing::TestWithParam<PermissionCase> {};

TEST_P(MainCapability, GrantsTheTitleBarsOperationsToMainOnly) {
    EXPECT_EQ(orvane::main_capability_allows(GetParam().operation, GetParam().window),
              GetParam().allowed);
}

// Names match whole and by case: "main2" and the empty label are refused though "main" may call
// "window:close", and "window:Close" fails for its capital. "window:set_title" shows that an
// operation without a grant is refused.
INSTANTIATE_TEST_SUITE_P(Table, MainCapability,
                         testing::Values(PermissionCase{"window:start_dragging", "main", true},
                                         PermissionCase{"window:close", "main", true},
                                         PermissionCase{"window:minimize", "main", true},
                                         PermissionCase{"window:release_memory", "main", true},
                                         PermissionCase{"window:maximize", "main", true},
                                         PermissionCase{"window:unmaximize", "main", true},
                                         PermissionCase{"window:toggle_maximize", "main", true},
                                         PermissionCase{"window:is_maximized", "main", true},
                                         PermissionCase{"window:set_focus", "main", true},
                                         PermissionCase{"window:create", "main", true},
                                         PermissionCase{"opener:open_url", "main", true},
                                         PermissionCase{"opener:reveal_item", "main", true},
                                         PermissionCase{"window:set_title", "main", false},
                                         PermissionCase{"window:close", "other", false},
                                         PermissionCase{"window:close", "main2", false},
                                         PermissionCase{"window:close", "", false},
                                         PermissionCase{"window:Close", "main", false},
                                         // The program's own commands are never looked up here.
                                         PermissionCase{"nas_login", "main", false}));

struct UrlCase {
    std::string url;
    bool allowed;
};

void PrintTo(const UrlCase& value, std::ostream* out) {
    *out << '"' << value.url << '"';
}

class OpenUrlScope : public testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrlScope, LetsThroughWebMailAndPhoneAddressesOnly) {
    const auto status = orvane::check_open_url_scope(GetParam().url);
    EXPECT_EQ(status.ok(), GetParam().allowed);
    // An error text exists just for a refusal. It must quote the address unchanged, so the empty
    // address leaves a message that ends in a space.
    if (!status.ok()) {
        EXPECT_EQ(status.error(), "Not allowed to open url " + GetParam().url);
    }
}

// "https:/one-slash" is refused although https is in scope, so the scheme name alone does not pass
// an address.
INSTANTIATE_TEST_SUITE_P(Table, OpenUrlScope,
                         testing::Values(UrlCase{"https://example.com/a/b?c=d", true},
                                         UrlCase{"http://192.0.2.1:5000/", true},
                                         UrlCase{"mailto:someone@example.com", true},
                                         UrlCase{"tel:+4912345", true},
                                         UrlCase{"file:///etc/passwd", false},
                                         UrlCase{"javascript:alert(1)", false},
                                         UrlCase{"ftp://example.com", false},
                                         UrlCase{"https:/one-slash", false}, UrlCase{"", false}));

TEST(GlobMatch, StarSpansAnyRunAndQuestionMarkOneByte) {
    EXPECT_TRUE(orvane::glob_match("main", "main"));
    EXPECT_FALSE(orvane::glob_match("main", "mai"));
    EXPECT_TRUE(orvane::glob_match("ma*", "ma"));
    EXPECT_TRUE(orvane::glob_match("*n", "main"));
    EXPECT_TRUE(orvane::glob_match("m?in", "main"));
    EXPECT_TRUE(orvane::glob_match("a*b*c", "a/x/b/y/c"));
    EXPECT_FALSE(orvane::glob_match("a*b*c", "a/x/b/y/d"));
    // The text holds no "b", so the answer is false, but a matcher that tried every placement of
    // the four a's would go through more than a million of them first.
    EXPECT_FALSE(orvane::glob_match("a*a*a*a*b", std::string(200, 'a')));
}

} // namespace
