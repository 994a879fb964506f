/*
 * Turns a JSON document into a Scenario by starting from the struct defaults and overwriting only
 * what the document gives. load_scenario_file reads the text and parses it, then parse_scenario
 * runs the small typed readers over the top level, the faults, the dsm section and the accounts.
 * Failures come back as Status or Result values whose text starts with "scenario: ", and reading
 * stops at the first section that has one. The two lookups on Scenario answer questions about the
 * finished value and change nothing.
 */
#include "tests/fake_dsm/scenario.hpp"

#include <fstream>
#include <sstream>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// Reads member `key` of `object` into `out` when present; a wrong type is an error naming it.
template <class T>
Status read_member(const json& object, const char* key, T& out, const std::string& where) {
    auto it = object.find(key);
    // An explicit null counts as absent, so `out` keeps whatever default the caller put there.
    if (it == object.end() || it->is_null())
        return done();
    try {
        // A mismatched type makes get throw before the assignment, so `out` is unchanged on
        // failure. Numbers convert among themselves: 2.5 read into an int becomes 2 without an
        // error.
        out = it->get<T>();
    } catch (const json::exception&) {
        return fail("scenario: " + where + key + " has the wrong type");
    }
    return done();
}

// A present member engages the optional even when its text is empty; an absent or null one leaves
// `out` as it was. For fixed_otp_code and totp_secret that difference decides has_two_step().
Status read_member(const json& object, const char* key, std::optional<std::string>& out,
                   const std::string& where) {
    std::string text;
    bool present = object.contains(key) && !object.at(key).is_null();
    // `text` is a plain string, so this picks the template above and does not call itself.
    if (auto status = read_member(object, key, text, where); !status)
        return status;
    if (present)
        out = text;
    return done();
}

Status read_seconds(const json& object, const char* key, std::chrono::seconds& out) {
    // Seeding with the current value lets an absent member, or one of the wrong type, write the
    // same duration back.
    std::int64_t seconds = out.count();
    auto status = read_member(object, key, seconds, "");
    out = std::chrono::seconds(seconds);
    return status;
}

// N is deduced from the table, so a new spelling needs only a new row.
template <class Enum, std::size_t N>
Status read_enum(const json& object, const char* key, Enum& out,
                 const std::pair<const char*, Enum> (&names)[N]) {
    std::string text;
    if (auto status = read_member(object, key, text, ""); !status)
        return status;
    // Absent, null and empty text all end here and keep the default. Other text must match a row
    // exactly, case included.
    if (text.empty())
        return done();
    for (const auto& [name, value] : names) {
        if (text == name) {
            out = value;
            return done();
        }
    }
    return fail("scenario: " + std::string(key) + " has the unknown value " + text);
}

// The values are JSON strings: "6" is accepted, while the number 6 fails as a wrong type.
constexpr std::pair<const char*, DsmGeneration> generation_names[] = {{"dsm6", DsmGeneration::dsm6},
                                                                      {"6", DsmGeneration::dsm6},
                                                                      {"dsm7", DsmGeneration::dsm7},
                                                                      {"7", DsmGeneration::dsm7}};
constexpr std::pair<const char*, DeviceTokenReply> device_token_names[] = {
    {"per_generation", DeviceTokenReply::per_generation},
    {"did", DeviceTokenReply::did},
    {"device_id", DeviceTokenReply::device_id},
    {"empty", DeviceTokenReply::empty_text},
    {"absent", DeviceTokenReply::absent}};
constexpr std::pair<const char*, JsonContentType> content_type_names[] = {
    {"per_generation", JsonContentType::per_generation},
    {"application/json", JsonContentType::application_json},
    {"text/plain", JsonContentType::text_plain}};
constexpr std::pair<const char*, InfoPageFormat> info_page_names[] = {
    {"json", InfoPageFormat::json}, {"key_value", InfoPageFormat::key_value}};

Result<Account> parse_account(const json& value) {
    if (!value.is_object())
        return fail("scenario: every account must be an object");
    Account account;
    const std::string where = "account.";
    // A braced list is evaluated left to right, so all members are read before the first check.
    // The loop below then reports the earliest failure, for example "scenario: account.is_admin
    // has the wrong type", and the half-filled account is dropped.
    Status steps[] = {
        read_member(value, "name", account.name, where),
        read_member(value, "password", account.password, where),
        read_member(value, "is_admin", account.is_admin, where),
        read_member(value, "disabled", account.disabled, where),
        read_member(value, "must_set_up_two_step", account.must_set_up_two_step, where),
        read_member(value, "totp_secret", account.totp_secret, where),
        read_member(value, "fixed_otp_code", account.fixed_otp_code, where),
        read_member(value, "remembered_devices", account.remembered_devices, where),
        read_member(value, "refused_sessions", account.refused_sessions, where),
    };
    for (auto& step : steps)
        if (!step)
            return std::move(step).take_error();
    // The name is the one member an account must have, because find_account looks accounts up by
    // it.
    if (account.name.empty())
        return fail("scenario: an account has no name");
    return account;
}

Status parse_dsm_info(const json& value, DsmInfo& info) {
    if (!value.is_object())
        return fail("scenario: dsm must be an object");
    const std::string where = "dsm.";
    // Each member is independent of the others and of `generation`: setting "build" leaves
    // "version" alone, and choosing dsm6 does not lower "major" from its default of 7.
    Status steps[] = {
        read_member(value, "model", info.model, where),
        read_member(value, "version", info.version, where),
        read_member(value, "version_string", info.version_string, where),
        read_member(value, "serial", info.serial, where),
        read_member(value, "hostname", info.hostname, where),
        read_member(value, "uptime", info.uptime_seconds, where),
        read_member(value, "temperature", info.temperature_celsius, where),
        read_member(value, "ram_mb", info.ram_mb, where),
        read_member(value, "unique", info.unique, where),
        read_member(value, "major", info.major, where),
        read_member(value, "minor", info.minor, where),
        read_member(value, "build", info.build, where),
        read_member(value, "server_id", info.server_id, where),
    };
    for (auto& step : steps)
        if (!step)
            return step;
    return done();
}

} // namespace

// The pointer points into `accounts`, so it holds only while that vector is unchanged and the
// scenario lives. With duplicate names the first entry wins.
const Account* Scenario::find_account(const std::string& name) const {
    for (const auto& account : accounts)
        if (account.name == name)
            return &account;
    return nullptr;
}

bool Scenario::text_plain_json() const {
    switch (json_content_type) {
    case JsonContentType::application_json:
        return false;
    case JsonContentType::text_plain:
        return true;
    // Leaves the switch so that the generation decides: true for DSM 6, false for DSM 7. The two
    // explicit settings above override the generation.
    case JsonContentType::per_generation:
        break;
    }
    return is_dsm6();
}

Scenario default_scenario() {
    Scenario scenario;
    // Designated initializers must follow the order in which Account declares its members.
    scenario.accounts = {
        Account{.name = "admin", .password = "admin-pass", .is_admin = true},
        Account{.name = "alice", .password = "alice-pass"},
        Account{
            .name = "otp", .password = "otp-pass", .is_admin = true, .fixed_otp_code = "123456"},
    };
    return scenario;
}

Result<Scenario> parse_scenario(const json& document) {
    if (!document.is_object())
        return fail("scenario: the document must be a JSON object");
    Scenario scenario;
    scenario.document = document;
    Status steps[] = {
        read_enum(document, "generation", scenario.generation, generation_names),
        read_enum(document, "device_token", scenario.device_token, device_token_names),
        read_enum(document, "json_content_type", scenario.json_content_type, content_type_names),
        read_enum(document, "info_page", scenario.info_page, info_page_names),
        read_member(document, "failed_logins_before_block", scenario.failed_logins_before_block,
                    ""),
        read_seconds(document, "block_seconds", scenario.block_duration),
        read_seconds(document, "session_idle_seconds", scenario.session_idle_timeout),
    };
    for (auto& step : steps)
        if (!step)
            return std::move(step).take_error();
    // A null is not treated as absent for the three sections from here on: "faults": null is
    // found, is no array, and fails.
    if (auto it = document.find("faults"); it != document.end()) {
        if (!it->is_array())
            return fail("scenario: faults must be a list");
        for (const auto& value : *it) {
            auto fault = parse_fault(value);
            if (!fault)
                return fail("scenario: " + fault.error());
            scenario.faults.push_back(std::move(*fault));
        }
    }
    // Parsed in place over the DsmInfo defaults, so a partial section changes only the members it
    // names.
    if (auto it = document.find("dsm"); it != document.end())
        if (auto status = parse_dsm_info(*it, scenario.dsm); !status)
            return std::move(status).take_error();
    if (auto it = document.find("accounts"); it != document.end()) {
        if (!it->is_array())
            return fail("scenario: accounts must be a list");
        for (const auto& value : *it) {
            auto account = parse_account(value);
            if (!account)
                return std::move(account).take_error();
            scenario.accounts.push_back(std::move(*account));
        }
    } else {
        // Only a missing "accounts" brings in the default three. An empty list is respected and
        // gives a NAS that nobody can log in to.
        scenario.accounts = default_scenario().accounts;
    }
    return scenario;
}

Result<Scenario> load_scenario_file(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        return fail("scenario: cannot open " + path);
    std::stringstream text;
    text << file.rdbuf();
    // The arguments mean no callback, no exceptions and comments allowed. Bad text, an empty file
    // included, therefore yields a discarded value, which the next check turns into an error.
    auto document = json::parse(text.str(), nullptr, false, true);
    if (document.is_discarded())
        return fail("scenario: " + path + " is not valid JSON");
    return parse_scenario(document);
}

} // namespace orvane::fake_dsm
