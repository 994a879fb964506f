/*
 * Checks the fixed values that build_context() returns: the window, the identity and the content
 * security policy. The policy arrives as one string, so directives() first splits it into a map,
 * and the test then compares one source list at a time, whatever order the directives stand in.
 */
#include "core/config/app_config.hpp"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace {

TEST(BuildContext, DeclaresTheOneFramelessMainWindow) {
    const auto context = orvane::build_context();
    EXPECT_EQ(context.window.label, "main");
    EXPECT_EQ(context.window.title, "Orvane");
    EXPECT_EQ(context.window.width, 1280);
    EXPECT_EQ(context.window.height, 800);
    EXPECT_EQ(context.window.min_width, 960);
    EXPECT_EQ(context.window.min_height, 640);
    EXPECT_TRUE(context.window.centered);
    EXPECT_TRUE(context.window.resizable);
    EXPECT_FALSE(context.window.decorations);
    EXPECT_EQ(context.identity.identifier, "com.orvane.desktop");
    EXPECT_EQ(context.identity.version, "2.1.0");
    EXPECT_EQ(context.identity.short_name, "orvane");
}

// Cuts the policy at ';' and each piece at its first space. From "default-src 'self'; object-src
// 'none'" the second piece loses its leading space and becomes "object-src" with the value
// "'none'". A name given twice keeps the later value.
std::map<std::string, std::string> directives(const std::string& policy) {
    std::map<std::string, std::string> parsed;
    std::istringstream stream(policy);
    std::string directive;
    while (std::getline(stream, directive, ';')) {
        directive.erase(0, directive.find_first_not_of(' '));
        const auto space = directive.find(' ');
        parsed[directive.substr(0, space)] =
            space == std::string::npos ? "" : directive.substr(space + 1);
    }
    return parsed;
}

TEST(ContentSecurityPolicy, KeepsScriptsToTheProgramAndMediaToTheLoopbackProxy) {
    const auto policy = directives(orvane::build_context().content_security_policy);
    // at() throws for an absent directive, so a dropped one fails the test.
    EXPECT_EQ(policy.at("script-src"), "'self'");
    EXPECT_EQ(policy.at("default-src"), "'self'");
    EXPECT_EQ(policy.at("object-src"), "'none'");
    EXPECT_EQ(policy.at("media-src"), "'self' blob: http://localhost:* http://127.0.0.1:*");
    EXPECT_EQ(policy.at("connect-src"), "'self' http://localhost:* http://127.0.0.1:*");
    EXPECT_EQ(policy.at("img-src"), "'self' data: blob: https: http://127.0.0.1:*");
    EXPECT_EQ(policy.at("font-src"), "'self' https://fonts.gstatic.com");
    EXPECT_EQ(policy.at("style-src"), "'self' 'unsafe-inline' https://fonts.googleapis.com");
}

} // namespace
