// SYNO.Core.AppPriv.App and SYNO.Core.AppPriv.Rule: the applications whose use can be allowed
// or denied, and their rules (one per user, group or "everyone", with the source addresses it
// is allowed or denied from), administrators only. Rules set or deleted are kept in the
// app_rules section, so the next list shows the change.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/user_admin_data.hpp"

#include <algorithm>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// The method is checked here, since one entry serves the whole API. The list comes straight from
// the state's section, unpaged, so `total` equals the length of `applications`.
json application(ApiCall& call) {
    if (call.method != "list")
        return dsm_failure(dsm_error::no_such_method);
    const auto& applications = applications_section(call.state);
    return dsm_success({{"applications", applications}, {"total", applications.size()}});
}

// An empty list passes, so a rule may allow or deny no address at all. The texts themselves are
// not parsed as addresses.
bool is_address_list(const json& value) {
    if (!value.is_array())
        return false;
    for (const auto& address : value)
        if (!address.is_string())
            return false;
    return true;
}

// App, entity type and entity name together are the key of a rule; set and delete both match on
// it. A member that is absent reads as "", so it matches only an empty argument.
bool same_entity(const json& rule, const std::string& app_id, const std::string& type,
                 const std::string& name) {
    return rule.value("app_id", "") == app_id && rule.value("entity_type", "") == type &&
           rule.value("entity_name", "") == name;
}

// Whether `rule` names a known application and entity and carries both address lists.
bool is_valid_rule(DsmState& state, const json& rule) {
    if (!rule.is_object())
        return false;
    // Presence and type are settled first because the code below reads these members with [] and
    // get, which need an existing text member.
    for (const char* key : {"app_id", "entity_type", "entity_name"})
        if (!rule.contains(key) || !rule[key].is_string())
            return false;
    auto type = rule["entity_type"].get<std::string>();
    auto name = rule["entity_name"].get<std::string>();
    // "everyone" has no list to be looked up in, so any name passes with it, but that name still
    // counts in same_entity. A user or group must exist in the state at the time of the call.
    bool known_entity = type == "everyone" || (type == "user" && find_user(state, name)) ||
                        (type == "group" && find_named(groups_section(state), "name", name));
    return known_entity &&
           find_named(applications_section(state), "app_id", rule["app_id"].get<std::string>()) &&
           rule.contains("allow_ip") && is_address_list(rule["allow_ip"]) &&
           rule.contains("deny_ip") && is_address_list(rule["deny_ip"]);
}

// An unknown application is refused, while a known one without rules gets an empty list and a
// total of 0.
json list_rules(ApiCall& call) {
    auto app_id = call.exact("app_id").value_or("");
    if (!find_named(applications_section(call.state), "app_id", app_id))
        return dsm_failure(dsm_error::invalid_parameter);
    json rules = json::array();
    for (const auto& rule : app_rules_section(call.state))
        if (rule.value("app_id", "") == app_id)
            rules.push_back(rule);
    // The size is taken before the rules are moved into the reply; read afterwards, it would come
    // from an emptied value.
    auto total = rules.size();
    return dsm_success({{"rules", std::move(rules)}, {"total", total}});
}

json set_rules(ApiCall& call) {
    // Parsing without exceptions turns a missing parameter or broken JSON into a discarded value,
    // so the array check below refuses both. An empty array passes and changes nothing.
    auto given = json::parse(call.exact("rules").value_or(""), nullptr, false);
    if (!given.is_array())
        return dsm_failure(dsm_error::invalid_parameter);
    // Every rule is checked before the first one is stored, so a refused request leaves the kept
    // rules as they were.
    for (const auto& rule : given)
        if (!is_valid_rule(call.state, rule))
            return dsm_failure(dsm_error::invalid_parameter);
    // A reference into the state, not a copy: the changes below are what the next list reads.
    auto& rules = app_rules_section(call.state).get_ref<json::array_t&>();
    for (const auto& rule : given) {
        auto app_id = rule["app_id"].get<std::string>();
        auto type = rule["entity_type"].get<std::string>();
        auto name = rule["entity_name"].get<std::string>();
        // Built from the five known members only, so anything else the client put in a rule is
        // dropped and never listed.
        json kept{{"app_id", app_id},
                  {"entity_type", type},
                  {"entity_name", name},
                  {"allow_ip", rule["allow_ip"]},
                  {"deny_ip", rule["deny_ip"]}};
        // The search sees rules stored earlier in this same loop. If a request names one entity
        // twice, the second rule replaces the first and one entry remains.
        auto existing = std::find_if(rules.begin(), rules.end(), [&](const json& known) {
            return same_entity(known, app_id, type, name);
        });
        if (existing != rules.end())
            *existing = std::move(kept);
        else
            rules.push_back(std::move(kept));
    }
    return dsm_success();
}

// All three parts of the key must be sent. They are not checked against the known applications and
// entities, so deleting a rule that is not there succeeds too.
json delete_rule(ApiCall& call) {
    auto app_id = call.exact("app_id");
    auto type = call.exact("entity_type");
    auto name = call.exact("entity_name");
    if (!app_id || !type || !name)
        return dsm_failure(dsm_error::invalid_parameter);
    auto& rules = app_rules_section(call.state).get_ref<json::array_t&>();
    std::erase_if(rules,
                  [&](const json& rule) { return same_entity(rule, *app_id, *type, *name); });
    return dsm_success();
}

json rule(ApiCall& call) {
    if (call.method == "list")
        return list_rules(call);
    if (call.method == "set")
        return set_rules(call);
    if (call.method == "delete")
        return delete_rule(call);
    return dsm_failure(dsm_error::no_such_method);
}

} // namespace

// The handlers make no check of the account themselves; the admin requirement is stated in these
// entries.
void register_app_priv_apis(ApiTable& table, const Scenario&) {
    table.add({.name = "SYNO.Core.AppPriv.App",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 2,
               .access = Access::admin,
               .handler = application});
    table.add({.name = "SYNO.Core.AppPriv.Rule",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = rule});
}

} // namespace orvane::fake_dsm
