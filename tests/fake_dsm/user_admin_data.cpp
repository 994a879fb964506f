/*
 * Keeps the account data of the fake as JSON sections inside DsmState and gives the APIs live
 * references to them. Each accessor goes through one helper that stores a default on first use, so
 * edits made through the reference are seen by later requests. Lookups return pointers into those
 * sections, while paging returns copies. Removing a user sweeps the sections that refer to users
 * by name, since nothing else links them.
 */
#include "tests/fake_dsm/user_admin_data.hpp"

#include <algorithm>
#include <charconv>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// Default accounts are numbered upwards from here in scenario order: the first gets 1024, the
// second 1025.
constexpr std::int64_t first_uid = 1024;

json default_users(const Scenario& scenario) {
    json users = json::array();
    std::int64_t uid = first_uid;
    for (const auto& account : scenario.accounts)
        users.push_back({{"name", account.name},
                         {"uid", uid++},
                         {"email", ""},
                         {"description", ""},
                         {"expired", account.disabled ? "true" : "false"},
                         {"password_last_change", 1'700'000'000}});
    return users;
}

// Each account joins "users", and administrators join "administrators" as well, so an admin is a
// member of both groups.
json default_groups(const Scenario& scenario) {
    json administrators = json::array();
    json everyone = json::array();
    for (const auto& account : scenario.accounts) {
        if (account.is_admin)
            administrators.push_back(account.name);
        everyone.push_back(account.name);
    }
    return json::array({{{"name", "administrators"},
                         {"gid", 101},
                         {"description", "System default admin group"},
                         {"members", std::move(administrators)}},
                        {{"name", "users"},
                         {"gid", 100},
                         {"description", "System default group"},
                         {"members", std::move(everyone)}}});
}

json default_shares() {
    return json::array({{{"name", "homes"}, {"vol_path", "/volume1"}, {"desc", "user home"}},
                        {{"name", "public"}, {"vol_path", "/volume1"}, {"desc", ""}}});
}

json default_applications() {
    return json::array(
        {{{"app_id", "SYNO.Desktop"}, {"name", "DSM"}},
         {{"app_id", "SYNO.SDS.App.FileStation3.Instance"}, {"name", "File Station"}},
         {{"app_id", "SYNO.SDS.Rsync.Instance"}, {"name", "rsync"}}});
}

// Gives each application one rule that names no particular user or group. The list is built once,
// when app_rules is first needed, so an application added to its section later gets no rule from
// here.
json everyone_rules(const json& applications) {
    json rules = json::array();
    for (const auto& application : applications)
        rules.push_back({{"app_id", application.value("app_id", "")},
                         {"entity_type", "everyone"},
                         {"entity_name", ""},
                         {"allow_ip", {"0.0.0.0"}},
                         {"deny_ip", json::array()}});
    return rules;
}

// The live section `name`, filled from `fallback` when the scenario has none of that type.
template <class Fallback>
json& section(DsmState& state, const std::string& name, json::value_t type, Fallback fallback) {
    // The default is assigned through the reference and so stays in the state; the next call finds
    // the right type and keeps any edits. An empty array or object already has the right type and
    // is left empty, but a section of another type is replaced.
    json& live = state.live_section(name);
    if (live.type() != type)
        live = fallback();
    return live;
}

std::size_t number_or(const std::optional<std::string>& text, std::size_t fallback) {
    if (!text)
        return fallback;
    long long value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be one non-negative number. "12" gives 12, while "", "12x", "-1" and a
    // value too large for long long all give the fallback.
    if (error != std::errc{} || end != text->data() + text->size() || value < 0)
        return fallback;
    return static_cast<std::size_t>(value);
}

// Removes each element equal to the text, duplicates included; a value that is not an array is
// left alone.
void erase_text(json& list, const std::string& text) {
    if (!list.is_array())
        return;
    auto& items = list.get_ref<json::array_t&>();
    items.erase(std::remove(items.begin(), items.end(), json(text)), items.end());
}

} // namespace

json& users_section(DsmState& state) {
    return section(state, "users", json::value_t::array,
                   [&] { return default_users(state.scenario()); });
}

json& groups_section(DsmState& state) {
    return section(state, "groups", json::value_t::array,
                   [&] { return default_groups(state.scenario()); });
}

json& shares_section(DsmState& state) {
    return section(state, "shares", json::value_t::array, default_shares);
}

json& share_permissions_section(DsmState& state) {
    return section(state, "share_permissions", json::value_t::object,
                   [] { return json::object(); });
}

json& quotas_section(DsmState& state) {
    return section(state, "quotas", json::value_t::object, [] { return json::object(); });
}

json& applications_section(DsmState& state) {
    return section(state, "applications", json::value_t::array, default_applications);
}

json& app_rules_section(DsmState& state) {
    return section(state, "app_rules", json::value_t::array,
                   [&] { return everyone_rules(applications_section(state)); });
}

// Returns the first match as a pointer into the list. Adding or erasing elements can move the
// array's storage, so look the element up again after such a change.
json* find_named(json& list, const std::string& key, const std::string& value) {
    if (!list.is_array())
        return nullptr;
    for (auto& element : list)
        if (element.is_object() && element.value(key, "") == value)
            return &element;
    return nullptr;
}

json* find_user(DsmState& state, const std::string& name) {
    return find_named(users_section(state), "name", name);
}

std::vector<std::string> share_volumes(DsmState& state) {
    std::vector<std::string> volumes;
    for (const auto& share : shares_section(state)) {
        auto volume = share.value("vol_path", "");
        // The linear search keeps the order of first appearance. The default shares both lie on
        // /volume1, so they yield a single entry.
        if (!volume.empty() && std::find(volumes.begin(), volumes.end(), volume) == volumes.end())
            volumes.push_back(volume);
    }
    return volumes;
}

// The name must not be a reference into the users section: that entry is erased first, and the
// name is still needed for the sections after it.
void forget_user(DsmState& state, const std::string& name) {
    auto& users = users_section(state).get_ref<json::array_t&>();
    std::erase_if(users, [&](const json& user) { return user.value("name", "") == name; });
    for (auto& group : groups_section(state))
        if (group.is_object() && group.contains("members"))
            erase_text(group["members"], name);
    // Permissions are keyed by share and then by user, so the name is erased inside each share; a
    // share left with no holders stays as an empty object.
    for (auto& [share, holders] : share_permissions_section(state).items())
        if (holders.is_object())
            holders.erase(name);
    quotas_section(state).erase(name);
    auto& rules = app_rules_section(state).get_ref<json::array_t&>();
    // The type is compared along with the name, so a rule for a group of the same name survives.
    std::erase_if(rules, [&](const json& rule) {
        return rule.value("entity_type", "") == "user" && rule.value("entity_name", "") == name;
    });
}

// The flag is the text "true", not a JSON boolean. An unknown name counts as not disabled.
bool is_disabled_user(DsmState& state, const std::string& name) {
    const json* user = find_user(state, name);
    return user && user->value("expired", "") == "true";
}

json page_of(const json& list, std::optional<std::string> offset,
             std::optional<std::string> limit) {
    json page = json::array();
    if (!list.is_array())
        return page;
    // The offset is clamped to the list size before it is subtracted, so the unsigned subtraction
    // cannot wrap. With 5 elements, offset 3 and limit 10 give elements 3 and 4; offset 9 gives an
    // empty page.
    auto first = std::min(number_or(offset, 0), list.size());
    auto count = std::min(number_or(limit, list.size()), list.size() - first);
    for (std::size_t i = first; i < first + count; ++i)
        page.push_back(list[i]);
    return page;
}

} // namespace orvane::fake_dsm
