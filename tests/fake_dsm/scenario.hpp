#pragma once

// What the fake NAS is: its accounts, its identity and the real-world habits it reproduces.
// A scenario is read from a JSON file (see demo_scenario.json) or built in code; every member
// has a default, so a test names only what it cares about.

#include "core/base/result.hpp"
#include "tests/fake_dsm/fault.hpp"

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane::fake_dsm {

// DSM 6 serves SYNO.API.Auth on auth.cgi up to version 6 and sends JSON as text/plain;
// DSM 7 serves it on entry.cgi (auth.cgi still answers) up to version 7.
enum class DsmGeneration { dsm6, dsm7 };

// Under which member a login that asked for a device token gets it back.
enum class DeviceTokenReply {
    per_generation, // `did` on DSM 6, `device_id` on DSM 7
    did,
    device_id,
    empty_text, // `device_id` present but ""
    absent,     // no member at all
};

enum class JsonContentType { per_generation, application_json, text_plain };

// What /webman/info.cgi answers: a JSON object, or the key=value text of older firmware.
enum class InfoPageFormat { json, key_value };

struct Account {
    std::string name{};
    std::string password{};
    bool is_admin = false;
    bool disabled = false;                         // login answers 401
    bool must_set_up_two_step = false;             // login answers 406
    std::optional<std::string> totp_secret{};      // base32; two-step login on
    std::optional<std::string> fixed_otp_code{};   // two-step login on; this code is always right
    std::vector<std::string> remembered_devices{}; // device tokens that skip the code
    std::vector<std::string> refused_sessions{};   // session names answered 402, e.g. "Core"

    bool has_two_step() const { return totp_secret.has_value() || fixed_otp_code.has_value(); }
};

struct DsmInfo {
    std::string model = "DS920+";
    std::string version = "69057"; // DSM's own `version` member is the build number
    std::string version_string = "DSM 7.2.1-69057 Update 5"; // empty: member left out
    std::string serial = "2150PDN123456";
    std::string hostname = "fake-nas";
    std::int64_t uptime_seconds = 1'234'567;
    std::int64_t temperature_celsius = 41;
    std::int64_t ram_mb = 8192;
    // /webman/info.cgi's key=value form
    std::string unique = "synology_geminilake_920+";
    int major = 7;
    int minor = 2;
    std::string build = "69057";
    // The QuickConnect serverID; /webman/pingpong.cgi shows its MD5 as `ezid`.
    std::string server_id = "1234567890";
};

struct Scenario {
    DsmGeneration generation = DsmGeneration::dsm7;
    DsmInfo dsm;
    std::vector<Account> accounts;
    DeviceTokenReply device_token = DeviceTokenReply::per_generation;
    JsonContentType json_content_type = JsonContentType::per_generation;
    InfoPageFormat info_page = InfoPageFormat::json;
    // Failed logins from one address before every login from it answers 407; 0 never blocks.
    int failed_logins_before_block = 0;
    std::chrono::seconds block_duration{600};
    // A session unused for longer answers 119; 0 never expires.
    std::chrono::seconds session_idle_timeout{0};
    // Switched on when the scenario is put in place ("faults": [...], see fault.hpp).
    std::vector<Fault> faults;
    // The whole document as read, for the sections that API handlers read themselves
    // (files, photos, users, packages, containers...). Empty for a scenario built in code.
    nlohmann::json document = nlohmann::json::object();

    const Account* find_account(const std::string& name) const;
    bool text_plain_json() const;
    bool is_dsm6() const { return generation == DsmGeneration::dsm6; }
};

// admin / "admin-pass" (administrator), alice / "alice-pass" (normal user),
// otp / "otp-pass" (administrator, two-step with the fixed code "123456"), DSM 7.
Scenario default_scenario();

// Unknown members are kept in `document` and otherwise ignored; a member of the wrong type
// is an error naming it.
Result<Scenario> parse_scenario(const nlohmann::json& document);
Result<Scenario> load_scenario_file(const std::string& path);

} // namespace orvane::fake_dsm
