// SYNO.Core.Share and SYNO.Core.Share.Permission: the shared folders and each local user's
// permission on them, administrators only. A permission set is kept in the share_permissions
// section, so the next list_by_user shows it; all three flags false takes it away.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/user_admin_data.hpp"

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// Sends the section exactly as stored and without paging, so total always equals the length of the
// list in the same reply.
json share(ApiCall& call) {
    if (call.method != "list")
        return dsm_failure(dsm_error::no_such_method);
    const auto& shares = shares_section(call.state);
    return dsm_success({{"shares", shares}, {"total", shares.size()}});
}

// The reverse of permission_of: one stored text becomes three flags, of which at most one is true.
// "rw" sets is_writable alone, and an empty or unknown text leaves all three false.
json flags(const std::string& permission) {
    return {{"is_deny", permission == "deny"},
            {"is_readonly", permission == "ro"},
            {"is_writable", permission == "rw"}};
}

// Answers one row for each shared folder, in the order of the shares section, including folders
// the user has no permission on. A request without a name is looked up as the empty name.
json list_by_user(ApiCall& call) {
    auto user = call.exact("name").value_or("");
    if (!find_user(call.state, user))
        return dsm_failure(dsm_error::no_such_user);
    const auto& permissions = share_permissions_section(call.state);
    json shown = json::array();
    for (const auto& entry : shares_section(call.state)) {
        auto name = entry.value("name", "");
        // Stays empty when the folder has no entry, when its entry is not an object, or when the
        // user is not in it. The row then has three false flags and is_custom false.
        std::string permission;
        if (auto holders = permissions.find(name);
            holders != permissions.end() && holders->is_object())
            permission = holders->value(user, "");
        json row = flags(permission);
        row["name"] = name;
        row["is_custom"] = !permission.empty();
        shown.push_back(std::move(row));
    }
    // Read before the move below, because a moved-from json is null and would report a size of 0.
    auto total = shown.size();
    return dsm_success({{"shares", std::move(shown)}, {"total", total}});
}

// "rw", "ro", "deny", or "" for none, from one entry of `permissions`; none when a flag is
// missing or not a boolean.
std::optional<std::string> permission_of(const json& entry) {
    bool values[3] = {};
    // The order matters: the tests below read values by index, and the first true flag wins. Deny
    // beats writable and writable beats read-only, so an entry with is_writable and is_readonly
    // both true is kept as "rw".
    const char* keys[3] = {"is_deny", "is_writable", "is_readonly"};
    for (int i = 0; i < 3; ++i) {
        auto it = entry.find(keys[i]);
        if (it == entry.end() || !it->is_boolean())
            return std::nullopt;
        values[i] = it->get<bool>();
    }
    if (values[0])
        return "deny";
    if (values[1])
        return "rw";
    if (values[2])
        return "ro";
    return "";
}

// Works in two passes: each entry is checked and gathered in changes before anything is stored. A
// bad third entry therefore leaves the first two unapplied as well. Users not named in the request
// keep what they had.
json set_permissions(ApiCall& call) {
    auto name = call.exact("name").value_or("");
    if (!find_named(shares_section(call.state), "name", name))
        return dsm_failure(dsm_error::no_such_share);
    // With exceptions off, malformed or missing text parses to a discarded value, which is not an
    // array and so ends in invalid_parameter instead of a throw.
    auto entries = json::parse(call.exact("permissions").value_or(""), nullptr, false);
    if (!entries.is_array())
        return dsm_failure(dsm_error::invalid_parameter);
    std::vector<std::pair<std::string, std::string>> changes;
    for (const auto& entry : entries) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
            return dsm_failure(dsm_error::invalid_parameter);
        auto user = entry["name"].get<std::string>();
        if (!find_user(call.state, user))
            return dsm_failure(dsm_error::no_such_user);
        auto permission = permission_of(entry);
        if (!permission)
            return dsm_failure(dsm_error::invalid_parameter);
        changes.emplace_back(std::move(user), std::move(*permission));
    }
    // Indexing creates a null entry the first time a folder is set. It has to become an object
    // before the loop, since erase on a null json throws.
    auto& holders = share_permissions_section(call.state)[name];
    if (!holders.is_object())
        holders = json::object();
    // Changes apply in request order, so when a user appears twice the last entry decides. Erasing
    // a user who holds nothing has no effect.
    for (const auto& [user, permission] : changes) {
        if (permission.empty())
            holders.erase(user);
        else
            holders[user] = permission;
    }
    return dsm_success();
}

// Only local users' permissions are kept; groups and domain accounts are not.
json share_permission(ApiCall& call) {
    // The method is checked first, so an unknown method gives no_such_method whatever the
    // user_group_type is.
    if (call.method != "list_by_user" && call.method != "set")
        return dsm_failure(dsm_error::no_such_method);
    if (call.text("user_group_type") != "local_user")
        return dsm_failure(dsm_error::invalid_parameter);
    return call.method == "set" ? set_permissions(call) : list_by_user(call);
}

} // namespace

// The handlers never look at who is calling; the administrator requirement is declared only in
// these entries.
void register_share_apis(ApiTable& table, const Scenario&) {
    table.add({.name = "SYNO.Core.Share",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = share});
    table.add({.name = "SYNO.Core.Share.Permission",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = share_permission});
}

} // namespace orvane::fake_dsm
