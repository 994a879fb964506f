/*
 * Runs the three commands against real files below a temporary folder, choosing the data folder
 * through XDG_DATA_HOME and HOME. The fixture points both at paths of its own, and single tests
 * override them for their own scope.
 */
#include "connection/store/store_commands.hpp"
#include "tests/support/temp_folder.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and restores it afterwards.
class ScopedVariable {
  public:
    // Copies the old value before the change, since setenv and unsetenv may invalidate the pointer
    // from getenv. A null value clears the variable.
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (m_previous)
            ::setenv(m_name, m_previous->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

  private:
    // Held as a pointer, so the name must outlive the object; string literals do.
    const char* m_name;
    std::optional<std::string> m_previous;
};

// Member order matters: the paths need m_temp, and the variables need the paths. Destruction runs
// backwards, so the environment is restored before m_temp goes.
class SecureStoreCommandsTest : public ::testing::Test {
  protected:
    testing::TempFolder m_temp;
    fs::path data_home = m_temp.path() / "xdg-data";
    fs::path home = m_temp.path() / "home";
    ScopedVariable m_data_home{"XDG_DATA_HOME", data_home.c_str()};
    ScopedVariable m_home{"HOME", home.c_str()};
};

TEST_F(SecureStoreCommandsTest, AnswerNullOrTheTextInTheUsersDataFolder) {
    auto saved = secure_save("local-desktop", "nas_connections", "[]");
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_TRUE(nlohmann::json(*saved).is_null());
    EXPECT_TRUE(fs::exists(data_home / "com.orvane.desktop" / "localdesktop.enc"));

    auto loaded = secure_load("local-desktop", "nas_connections");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(*loaded, CommandValue("[]"));

    auto deleted = secure_delete("local-desktop", "nas_connections");
    ASSERT_TRUE(deleted.ok()) << deleted.error();
    EXPECT_TRUE(nlohmann::json(*deleted).is_null());
    auto missing = secure_load("local-desktop", "nas_connections");
    ASSERT_TRUE(missing.ok()) << missing.error();
    EXPECT_TRUE(nlohmann::json(*missing).is_null());
}

TEST_F(SecureStoreCommandsTest, RelativeDataHomeFallsBackToHome) {
    // Saves the fixture's value as the previous one and puts it back before the fixture's own
    // variable is undone.
    ScopedVariable relative("XDG_DATA_HOME", "relative/data");
    ASSERT_TRUE(secure_save("u", "k", "v").ok());
    EXPECT_TRUE(fs::exists(home / ".local" / "share" / "com.orvane.desktop" / "u.enc"));
}

TEST_F(SecureStoreCommandsTest, WithoutAnyDataFolderFailsAndWritesNothingHere) {
    ScopedVariable no_data_home("XDG_DATA_HOME", nullptr);
    ScopedVariable no_home("HOME", nullptr);
    const fs::path working = m_temp.path() / "working";
    fs::create_directory(working);
    // The working directory belongs to the whole process, so it is put back before any assertion
    // can leave the test early.
    const fs::path previous = fs::current_path();
    fs::current_path(working);

    auto saved = secure_save("u", "k", "v");
    auto loaded = secure_load("u", "k");
    auto deleted = secure_delete("u", "k");
    fs::current_path(previous);

    for (const auto* result : {&saved, &loaded, &deleted}) {
        ASSERT_FALSE(result->ok());
        EXPECT_TRUE(result->error().starts_with("Store folder error: ")) << result->error();
    }
    // A store opened under a relative path would have left its folder here.
    EXPECT_TRUE(fs::is_empty(working));
}

} // namespace
} // namespace orvane
