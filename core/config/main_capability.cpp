#include "core/config/main_capability.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace orvane {
namespace {

constexpr std::string_view main_window = "main";

// Our shell offers the title bar's window operations and the URL opener and nothing else, so
// only these can be granted. Setting the title is deliberately absent: the page never needs it.
constexpr std::array main_grants{
    ShellGrant{"window:close", main_window},
    ShellGrant{"window:create", main_window},
    ShellGrant{"window:is_maximized", main_window},
    ShellGrant{"window:maximize", main_window},
    ShellGrant{"window:minimize", main_window},
    ShellGrant{"window:release_memory", main_window},
    ShellGrant{"window:set_focus", main_window},
    ShellGrant{"window:start_dragging", main_window},
    ShellGrant{"window:toggle_maximize", main_window},
    ShellGrant{"window:unmaximize", main_window},
    ShellGrant{"opener:open_url", main_window},
    ShellGrant{"opener:reveal_item", main_window},
};

constexpr std::array<std::string_view, 4> open_url_scope{"mailto:*", "tel:*", "http://*",
                                                         "https://*"};

} // namespace

std::span<const ShellGrant> main_capability_grants() {
    return main_grants;
}

bool main_capability_allows(std::string_view operation, std::string_view window_label) {
    return std::any_of(main_grants.begin(), main_grants.end(), [&](const ShellGrant& grant) {
        return grant.operation == operation && glob_match(grant.window_pattern, window_label);
    });
}

Status check_open_url_scope(std::string_view url) {
    const bool allowed =
        std::any_of(open_url_scope.begin(), open_url_scope.end(),
                    [&](std::string_view pattern) { return glob_match(pattern, url); });
    if (!allowed)
        return fail("Not allowed to open url " + std::string(url));
    return done();
}

// Iterative matching with one back-track point: linear in practice and never recursive, so a
// hostile text cannot blow the stack.
bool glob_match(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string_view::npos;
    std::size_t star_text = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_text = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++star_text;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace orvane
