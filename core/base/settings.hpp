#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

// The values a user or a test may change without rebuilding: outside services' hosts and keys.
// Each is read from settings.json in the user's configuration folder, and an environment
// variable named ORVANE_ and the upper-case key wins over the file.
enum class Setting {
    tmdb_api_key,
    tmdb_api_host,
    quickconnect_domain,
    quickconnect_global_host,
    quickconnect_control_host,
    relay_ca_bundle, // a PEM file trusted for relay requests instead of the system's roots
    tmdb_ca_bundle,  // a PEM file trusted for TMDB requests instead of the system's roots
};

struct SettingInfo {
    Setting setting;
    std::string_view key;
    std::string_view default_value;
};

inline constexpr std::size_t setting_count = 7;

std::span<const SettingInfo> known_settings();

// "tmdb_api_key" -> "ORVANE_TMDB_API_KEY".
std::string setting_env_name(std::string_view key);

using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

std::optional<std::string> process_env(const std::string& name);

// $XDG_CONFIG_HOME/com.orvane.desktop/settings.json, else under $HOME/.config; nothing when
// neither is an absolute path.
std::optional<std::filesystem::path> settings_file_path(const EnvLookup& env);

class Settings {
  public:
    // A missing file gives the defaults silently; a file that cannot be read or parsed gives the
    // defaults too, after one "[Orvane] " line on `diagnostics`.
    static Settings load(const std::optional<std::filesystem::path>& file, const EnvLookup& env,
                         std::ostream& diagnostics);

    const std::string& value(Setting setting) const {
        return m_values[static_cast<std::size_t>(setting)];
    }

  private:
    std::array<std::string, setting_count> m_values;
};

// The program's settings, read once on first use from any thread.
const Settings& settings();

inline const std::string& setting(Setting key) {
    return settings().value(key);
}

} // namespace orvane
