// SYNO.Core.User, SYNO.Core.Group and SYNO.Core.Group.Member: the local accounts and groups,
// administrators only. Accounts are created, changed and deleted in the users section, so a
// later list shows the change; a disabled account (`expired` "true") cannot log in. The fake
// keeps no password: it only checks the complexity rule DSM's default policy words.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/user_admin_data.hpp"

#include <algorithm>
#include <cctype>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// The members of `additional` ("[\"email\",\"groups\"]") that this request asks for.
std::vector<std::string> asked_fields(const ApiCall& call) {
    // Parsing is told not to throw: malformed text yields a discarded value, which is not an
    // array, so the request simply asks for no extra fields.
    auto parsed = json::parse(call.text("additional").value_or("[]"), nullptr, false);
    std::vector<std::string> fields;
    if (parsed.is_array())
        for (const auto& field : parsed)
            if (field.is_string())
                fields.push_back(field.get<std::string>());
    return fields;
}

bool asks(const std::vector<std::string>& fields, const char* field) {
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}

// Membership is stored only on the groups, so a user's groups are found by searching the member
// list of each one. The names come out in the order of the groups section.
json group_names_of(DsmState& state, const std::string& user) {
    json names = json::array();
    for (const auto& group : groups_section(state)) {
        // value() returns a copy; binding it to a const reference keeps that copy alive for the
        // search below.
        const auto& members = group.value("members", json::array());
        if (std::find(members.begin(), members.end(), json(user)) != members.end())
            names.push_back(group.value("name", ""));
    }
    return names;
}

// A stored user as DSM shows it: the name, and of the rest what `additional` asked for.
json shown_user(DsmState& state, const json& user, const std::vector<std::string>& fields,
                bool with_uid) {
    json shown{{"name", user.value("name", "")}};
    if (with_uid)
        shown["uid"] = user.value("uid", 0);
    // A field that was asked for but is not stored is left out of the reply. The contains() check
    // is needed because reading a missing key of a const object with [] is undefined.
    for (const char* field : {"email", "description", "expired", "password_last_change"})
        if (asks(fields, field) && user.contains(field))
            shown[field] = user[field];
    if (asks(fields, "groups"))
        shown["groups"] = group_names_of(state, user.value("name", ""));
    return shown;
}

// Needs at least eight bytes with a lower-case letter, an upper-case letter, a digit and some
// other character. "Abcdef1!" passes, while "Abcdefg1" fails for want of the last kind.
bool meets_complexity(const std::string& password) {
    bool lower = false, upper = false, digit = false, other = false;
    // The bytes are read as unsigned char because the character tests are undefined for negative
    // values other than EOF.
    for (unsigned char c : password) {
        lower = lower || std::islower(c);
        upper = upper || std::isupper(c);
        digit = digit || std::isdigit(c);
        other = other || !std::isalnum(c);
    }
    return password.size() >= 8 && lower && upper && digit && other;
}

// Goes one above the highest uid in use, and never below 1026: a lone user with 1024 is followed
// by 1026. Only present users count, so deleting the one with the highest uid can free that number
// for the next account.
std::int64_t next_uid(const json& users) {
    std::int64_t uid = 1025;
    for (const auto& user : users)
        uid = std::max(uid, user.value("uid", std::int64_t{0}));
    return uid + 1;
}

// The total counts all stored users rather than those on the page, so a client can tell whether
// more remain. The uid is left out here; get_user includes it.
json list_users(ApiCall& call) {
    const auto& users = users_section(call.state);
    auto fields = asked_fields(call);
    json shown = json::array();
    for (const auto& user : page_of(users, call.text("offset"), call.text("limit")))
        shown.push_back(shown_user(call.state, user, fields, false));
    return dsm_success({{"offset", 0}, {"total", users.size()}, {"users", std::move(shown)}});
}

// Replies with a one-element users array, the same outer shape as a list, and always shows the
// uid.
json get_user(ApiCall& call) {
    const json* user = find_user(call.state, call.exact("name").value_or(""));
    if (!user)
        return dsm_failure(dsm_error::no_such_user);
    return dsm_success(
        {{"users", json::array({shown_user(call.state, *user, asked_fields(call), true)})}});
}

// All checks come before the first change, so a refused request leaves no half-made account. Their
// order decides the error: an existing name is reported even when the password is weak as well.
json create_user(ApiCall& call) {
    auto name = call.exact("name");
    auto password = call.exact("password");
    // An empty name counts as missing, but an empty password passes this check and is refused by
    // the complexity rule.
    if (!name || name->empty() || !password)
        return dsm_failure(dsm_error::missing_parameter);
    if (find_user(call.state, *name))
        return dsm_failure(dsm_error::user_exists);
    if (!meets_complexity(*password))
        return dsm_failure(dsm_error::password_too_weak);
    auto& users = users_section(call.state);
    auto uid = next_uid(users);
    users.push_back({{"name", *name},
                     {"uid", uid},
                     {"email", call.exact("email").value_or("")},
                     {"description", call.exact("description").value_or("")},
                     {"expired", "false"},
                     {"password_last_change", call.state.unix_now()}});
    // New accounts join the "users" group, as the default accounts do. A scenario whose groups
    // lack it is accepted, and the account then starts without a group. If the group has no member
    // list, [] adds a null that push_back turns into an array.
    if (json* everyone = find_named(groups_section(call.state), "name", "users"))
        (*everyone)["members"].push_back(*name);
    return dsm_success({{"name", *name}, {"uid", uid}});
}

json set_user(ApiCall& call) {
    json* user = find_user(call.state, call.exact("name").value_or(""));
    if (!user)
        return dsm_failure(dsm_error::no_such_user);
    // The value is checked before any field is written, so a request with a bad flag does not
    // change the email or description either.
    auto expired = call.text("expired");
    if (expired && *expired != "true" && *expired != "false")
        return dsm_failure(dsm_error::invalid_parameter);
    // Only fields present in the request are overwritten; the others keep their stored text.
    for (const char* field : {"email", "description"})
        if (auto value = call.exact(field))
            (*user)[field] = *value;
    if (expired)
        (*user)["expired"] = *expired;
    return dsm_success({{"name", (*user)["name"]}, {"uid", (*user)["uid"]}});
}

json delete_user(ApiCall& call) {
    // This is the request's own copy of the name, not a reference into the users section, as
    // forget_user needs.
    auto name = call.exact("name").value_or("");
    if (!find_user(call.state, name))
        return dsm_failure(dsm_error::no_such_user);
    forget_user(call.state, name);
    return dsm_success();
}

// Picks the operation by the method name; a name not listed here gets no_such_method, so a new
// operation needs a branch in this function.
json user(ApiCall& call) {
    if (call.method == "list")
        return list_users(call);
    if (call.method == "get")
        return get_user(call);
    if (call.method == "create")
        return create_user(call);
    if (call.method == "set")
        return set_user(call);
    if (call.method == "delete")
        return delete_user(call);
    return dsm_failure(dsm_error::no_such_method);
}

// Groups can only be listed here. Member lists are left out of the reply and are served by
// group_member.
json group(ApiCall& call) {
    if (call.method != "list")
        return dsm_failure(dsm_error::no_such_method);
    const auto& groups = groups_section(call.state);
    json shown = json::array();
    for (const auto& entry : page_of(groups, call.text("offset"), call.text("limit")))
        shown.push_back({{"name", entry.value("name", "")},
                         {"gid", entry.value("gid", 0)},
                         {"description", entry.value("description", "")}});
    return dsm_success({{"groups", std::move(shown)}, {"offset", 0}, {"total", groups.size()}});
}

json group_member(ApiCall& call) {
    if (call.method != "list")
        return dsm_failure(dsm_error::no_such_method);
    // Either parameter name is accepted, and "group" wins when both are sent.
    auto name = call.exact("group");
    if (!name)
        name = call.exact("group_name");
    const json* entry = find_named(groups_section(call.state), "name", name.value_or(""));
    if (!entry)
        return dsm_failure(dsm_error::no_such_group);
    json members = json::array();
    for (const auto& member : entry->value("members", json::array())) {
        if (!member.is_string())
            continue;
        // Members are stored as bare names, so the uid is looked up in the users section. A member
        // with no account there is still listed, with uid 0.
        const json* known = find_user(call.state, member.get<std::string>());
        members.push_back({{"name", member}, {"uid", known ? known->value("uid", 0) : 0}});
    }
    // Counted after entries that are not text have been skipped and before paging, so the total
    // matches what a client can collect over all pages.
    auto total = members.size();
    return dsm_success({{"offset", 0},
                        {"total", total},
                        {"users", page_of(members, call.text("offset"), call.text("limit"))}});
}

} // namespace

// The three APIs share path, version range and access level and differ in name and handler. The
// scenario goes unused because the handlers read their data from the call's state.
void register_user_apis(ApiTable& table, const Scenario&) {
    table.add({.name = "SYNO.Core.User",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = user});
    table.add({.name = "SYNO.Core.Group",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = group});
    table.add({.name = "SYNO.Core.Group.Member",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = group_member});
}

} // namespace orvane::fake_dsm
