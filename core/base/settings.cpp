/*
 * Builds the settings from three layers, the later winning: the built-in default, the settings
 * file, the environment. settings() does this on first use and keeps the result, so later changes
 * to the file or the environment go unnoticed until the next start. The environment is reached
 * through an EnvLookup, so a caller of load can supply its own. A file with a fault is reported on
 * the diagnostics stream and dropped whole, while environment values still apply.
 */
#include "core/base/settings.hpp"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

namespace orvane {
namespace {

// The relay service's hosts are public names of the service; the control host is only asked
// when the server information names none of its own.
constexpr std::array<SettingInfo, setting_count> setting_table{{
    {Setting::tmdb_api_key, "tmdb_api_key", ""},
    {Setting::tmdb_api_host, "tmdb_api_host", "api.themoviedb.org"},
    {Setting::quickconnect_domain, "quickconnect_domain", "quickconnect.to"},
    {Setting::quickconnect_global_host, "quickconnect_global_host", "global.quickconnect.to"},
    {Setting::quickconnect_control_host, "quickconnect_control_host", "global.quickconnect.to"},
    {Setting::relay_ca_bundle, "relay_ca_bundle", ""},
    {Setting::tmdb_ca_bundle, "tmdb_ca_bundle", ""},
}};

// Row i must describe setting i, so no setting is missing or listed twice. Were the last row
// forgotten, the array would fill it with zeros; its setting would be 0 at index 6 and the build
// would stop.
constexpr bool table_follows_enum() {
    for (std::size_t index = 0; index < setting_table.size(); ++index) {
        if (static_cast<std::size_t>(setting_table[index].setting) != index)
            return false;
    }
    return true;
}
static_assert(table_follows_enum(), "the settings table is indexed by Setting");

constexpr std::string_view settings_folder = "com.orvane.desktop";
constexpr std::string_view settings_file_name = "settings.json";

// The XDG rules ignore relative values; HOME is held to the same rule.
std::optional<std::string> absolute(std::optional<std::string> value) {
    // The empty test has to come before front(), which is undefined on an empty string.
    if (!value || value->empty() || value->front() != '/')
        return std::nullopt;
    return value;
}

// An unset, empty or relative XDG_CONFIG_HOME falls through to HOME: "conf" with a HOME of
// "/home/user" gives "/home/user/.config".
std::optional<std::filesystem::path> user_config_folder(const EnvLookup& env) {
    if (auto folder = absolute(env("XDG_CONFIG_HOME")))
        return std::filesystem::path(*folder);
    if (auto home = absolute(env("HOME")))
        return std::filesystem::path(*home) / ".config";
    return std::nullopt;
}

// Missing and unreadable are kept apart because only the second is worth a message to the user.
enum class FileState { missing, unreadable, read };

FileState read_file(const std::filesystem::path& file, std::string& contents) {
    std::error_code error;
    // This overload reports through `error` instead of throwing. False with an error set means the
    // check itself failed, for example in a folder that may not be searched, so the file is not
    // taken for missing.
    if (!std::filesystem::exists(file, error))
        return error ? FileState::unreadable : FileState::missing;
    std::ifstream stream(file, std::ios::binary);
    // The file exists but may still refuse to open, for example for lack of read permission.
    if (!stream)
        return FileState::unreadable;
    contents.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return stream.bad() ? FileState::unreadable : FileState::read;
}

// The file's values for known keys. Anything amiss is reported once and the whole file is set
// aside, so a half-understood file never mixes with defaults unnoticed.
std::optional<nlohmann::json> parse_settings(const std::filesystem::path& file,
                                             std::ostream& diagnostics) {
    std::string contents;
    switch (read_file(file, contents)) {
    case FileState::missing:
        return std::nullopt;
    case FileState::unreadable:
        diagnostics << "[Orvane] Cannot read settings file " << file.string()
                    << "; using defaults\n";
        return std::nullopt;
    case FileState::read:
        break;
    }
    // The false turns off exceptions: malformed text yields a discarded value, which is tested
    // first below.
    auto json = nlohmann::json::parse(contents, nullptr, false);
    std::string fault;
    if (json.is_discarded()) {
        fault = "not valid JSON";
    } else if (!json.is_object()) {
        fault = "not a JSON object";
    } else {
        // Every key is checked, known or not, so {"note": 5} sets the whole file aside.
        // Settings::load relies on this, because get<std::string>() throws on a value that is not
        // a string. The loop stops at the first fault, so one message names one key.
        for (const auto& [key, value] : json.items()) {
            if (!value.is_string()) {
                fault = "\"" + key + "\" is not a text";
                break;
            }
        }
    }
    if (!fault.empty()) {
        diagnostics << "[Orvane] Ignoring settings file " << file.string() << ": " << fault
                    << "; using defaults\n";
        return std::nullopt;
    }
    return json;
}

} // namespace

std::span<const SettingInfo> known_settings() {
    return setting_table;
}

std::string setting_env_name(std::string_view key) {
    std::string name = "ORVANE_";
    // std::toupper is undefined for negative values, which a plain char can hold, hence the cast
    // to unsigned char.
    for (char c : key)
        name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return name;
}

std::optional<std::string> process_env(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // Null means the variable is not set. One set to nothing comes back as an empty string, and in
    // Settings::load that still replaces the file's value or the default.
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> settings_file_path(const EnvLookup& env) {
    auto folder = user_config_folder(env);
    if (!folder)
        return std::nullopt;
    return *folder / settings_folder / settings_file_name;
}

Settings Settings::load(const std::optional<std::filesystem::path>& file, const EnvLookup& env,
                        std::ostream& diagnostics) {
    std::optional<nlohmann::json> from_file;
    if (file)
        from_file = parse_settings(*file, diagnostics);
    Settings loaded;
    for (const auto& info : setting_table) {
        std::string& value = loaded.m_values[static_cast<std::size_t>(info.setting)];
        // Each layer overwrites the one before: with "one" in the file and "two" in
        // ORVANE_TMDB_API_HOST, tmdb_api_host ends as "two"; without the variable it is "one".
        value = std::string(info.default_value);
        // The contains test must come first: operator[] on a missing key would insert a null, and
        // get would then throw.
        if (from_file && from_file->contains(info.key))
            value = (*from_file)[std::string(info.key)].get<std::string>();
        if (auto overridden = env(setting_env_name(info.key)))
            value = std::move(*overridden);
    }
    return loaded;
}

const Settings& settings() {
    // The language runs this initialiser once; threads that arrive meanwhile wait for it to
    // finish. The returned reference stays valid until static destruction.
    static const Settings loaded =
        Settings::load(settings_file_path(process_env), process_env, std::cerr);
    return loaded;
}

} // namespace orvane
