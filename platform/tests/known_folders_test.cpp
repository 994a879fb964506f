/*
 * Runs one table of environment settings through both the data folder and the config folder
 * lookup. Each test hands its variable, lookup function and default suffix to a shared check,
 * which swaps the environment, calls the lookup, puts the old values back and only then compares.
 * The environment belongs to the whole process, so these tests must not run beside other threads
 * that read or change it.
 */
#include "platform/known_folders.hpp"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace orvane {
namespace {

// A null xdg_value or home means the variable is unset, which is a different case from an empty
// string. An expected nullopt means that the lookup finds no folder.
struct FolderCase {
    const char* name;
    const char* xdg_value;
    const char* home;
    std::optional<std::string> expected;
};

void PrintTo(const FolderCase& folder_case, std::ostream* out) {
    *out << folder_case.name;
}

void set_or_clear(const char* variable, const char* value) {
    if (value != nullptr)
        ::setenv(variable, value, 1);
    else
        ::unsetenv(variable);
}

// Each case sets both variables and restores them afterwards.
class KnownFolderTest : public ::testing::TestWithParam<FolderCase> {
  protected:
    void check(const char* xdg_variable, const std::function<std::optional<std::string>()>& lookup,
               const std::string& home_suffix) {
        // Both values are saved before either is changed.
        const auto saved_xdg = saved(xdg_variable);
        const auto saved_home = saved("HOME");
        set_or_clear(xdg_variable, GetParam().xdg_value);
        set_or_clear("HOME", GetParam().home);
        const auto found = lookup();
        set_or_clear(xdg_variable, saved_xdg ? saved_xdg->c_str() : nullptr);
        set_or_clear("HOME", saved_home ? saved_home->c_str() : nullptr);

        auto expected = GetParam().expected;
        // With /home/u as home, the placeholder becomes /home/u/.local/share for data and
        // /home/u/.config for configuration. Such a case needs a non-null home, since the string
        // is built from it.
        if (expected && expected->starts_with("HOME"))
            expected = std::string(GetParam().home) + home_suffix;
        EXPECT_EQ(found, expected);
    }

    static std::optional<std::string> saved(const char* variable) {
        const char* value = std::getenv(variable);
        // The value is copied because the pointer from getenv may become invalid once setenv or
        // unsetenv changes the variable.
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
};

TEST_P(KnownFolderTest, DataFolder) {
    check("XDG_DATA_HOME", user_data_dir, "/.local/share");
}

TEST_P(KnownFolderTest, ConfigFolder) {
    check("XDG_CONFIG_HOME", user_config_dir, "/.config");
}

// "HOME" in `expected` stands for HOME joined with the folder's own default suffix.
INSTANTIATE_TEST_SUITE_P(
    Environments, KnownFolderTest,
    ::testing::Values(FolderCase{"XdgVariableWins", "/xdg/folder", "/home/u", "/xdg/folder"},
                      FolderCase{"UnsetFallsBackToHome", nullptr, "/home/u", "HOME"},
                      FolderCase{"EmptyFallsBackToHome", "", "/home/u", "HOME"},
                      FolderCase{"RelativeIsIgnored", "relative/dir", "/home/u", "HOME"},
                      FolderCase{"NoHome", nullptr, nullptr, std::nullopt},
                      FolderCase{"RelativeHome", nullptr, "home/u", std::nullopt},
                      FolderCase{"NothingUsableNeverMeansHere", ".", ".", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvane
