/*
 * Exercises settings loading with a real temporary folder and a made-up environment. The fixture
 * points XDG_CONFIG_HOME at its folder; a test then writes the file or fills the map before it
 * calls load(), which gathers messages in a string stream. Values come in layers: the default,
 * then the file, then the environment. A malformed file loses all its values, while the
 * environment still counts.
 */
#include "core/base/settings.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using orvane::Setting;
using orvane::Settings;

namespace {

class SettingsFile : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        m_folder = fs::temp_directory_path() /
                   ("orvane-settings-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left, so that the
        // missing-file test really starts without a file.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "com.orvane.desktop");
        m_env["XDG_CONFIG_HOME"] = m_folder.string();
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The lookup captures `this` and reads the map when called, so later changes to `m_env` are
    // seen. It must not outlive the fixture.
    orvane::EnvLookup env() const {
        return [this](const std::string& name) -> std::optional<std::string> {
            auto found = m_env.find(name);
            if (found == m_env.end())
                return std::nullopt;
            return found->second;
        };
    }

    void write(const std::string& contents) {
        // The temporary stream closes at the end of this statement, so the contents are on disk
        // before load() opens the file.
        std::ofstream(m_folder / "com.orvane.desktop" / "settings.json") << contents;
    }

    Settings load() { return Settings::load(orvane::settings_file_path(env()), env(), m_errors); }

    fs::path m_folder;
    std::map<std::string, std::string> m_env;
    std::ostringstream m_errors;
};

TEST_F(SettingsFile, LivesInTheConfigFolderNamedAfterTheIdentifier) {
    EXPECT_EQ(orvane::settings_file_path(env()), m_folder / "com.orvane.desktop" / "settings.json");
    m_env.erase("XDG_CONFIG_HOME");
    m_env["HOME"] = "/home/someone";
    EXPECT_EQ(orvane::settings_file_path(env()),
              fs::path("/home/someone/.config/com.orvane.desktop/settings.json"));
    // A relative XDG_CONFIG_HOME is passed over, and the path falls back to the one under HOME.
    m_env["XDG_CONFIG_HOME"] = "relative/ignored";
    EXPECT_EQ(orvane::settings_file_path(env()),
              fs::path("/home/someone/.config/com.orvane.desktop/settings.json"));
    m_env.erase("HOME");
    m_env.erase("XDG_CONFIG_HOME");
    EXPECT_EQ(orvane::settings_file_path(env()), std::nullopt);
}

TEST_F(SettingsFile, MissingFileGivesTheDefaultsSilently) {
    const auto settings = load();
    for (const auto& info : orvane::known_settings())
        EXPECT_EQ(settings.value(info.setting), info.default_value) << info.key;
    EXPECT_EQ(settings.value(Setting::quickconnect_global_host), "global.quickconnect.to");
    EXPECT_EQ(m_errors.str(), "");
}

TEST_F(SettingsFile, FileValuesReplaceDefaultsAndEnvironmentWinsOverBoth) {
    // The unknown key must not cause a message, as the empty error text at the end confirms.
    write(R"({"tmdb_api_key": "from-file", "quickconnect_domain": "relay.test",
              "some_later_key": "kept quiet"})");
    m_env["ORVANE_TMDB_API_KEY"] = "from-env";
    m_env["ORVANE_RELAY_CA_BUNDLE"] = "/tmp/ca.pem";
    const auto settings = load();
    EXPECT_EQ(settings.value(Setting::tmdb_api_key), "from-env");
    EXPECT_EQ(settings.value(Setting::quickconnect_domain), "relay.test");
    EXPECT_EQ(settings.value(Setting::relay_ca_bundle), "/tmp/ca.pem");
    EXPECT_EQ(settings.value(Setting::quickconnect_control_host), "global.quickconnect.to");
    EXPECT_EQ(m_errors.str(), "");
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MalformedSettings : public SettingsFile, public testing::WithParamInterface<std::string> {};

TEST_P(MalformedSettings, AreReportedOnceAndSetAside) {
    write(GetParam());
    m_env["ORVANE_QUICKCONNECT_GLOBAL_HOST"] = "127.0.0.1:8443";
    const auto settings = load();
    // One input sets this key properly but gives another a number. The empty result shows that the
    // whole file is dropped, not just the bad entry.
    EXPECT_EQ(settings.value(Setting::tmdb_api_key), "");
    EXPECT_EQ(settings.value(Setting::quickconnect_global_host), "127.0.0.1:8443");
    const std::string errors = m_errors.str();
    EXPECT_TRUE(errors.starts_with("[Orvane] ")) << errors;
    // One line break means one message, however the file is broken.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

// In order: cut-off JSON, an array at the top level, a number where text is expected, and an empty
// file, which is an error, unlike a missing one.
INSTANTIATE_TEST_SUITE_P(Files, MalformedSettings,
                         testing::Values(R"({"tmdb_api_key": )", R"(["tmdb_api_key"])",
                                         R"({"tmdb_api_key": "set", "quickconnect_domain": 5})",
                                         ""));

TEST(SettingNames, EnvironmentNameIsThePrefixAndTheUpperCaseKey) {
    EXPECT_EQ(orvane::setting_env_name("tmdb_api_key"), "ORVANE_TMDB_API_KEY");
    EXPECT_EQ(orvane::setting_env_name("quickconnect_control_host"),
              "ORVANE_QUICKCONNECT_CONTROL_HOST");
}

} // namespace
