/*
 * Builds the parameters and JSON bodies of the NAS requests for users, groups, shares, application
 * privileges and quotas, without sending anything. Plain requests are maps of texts that start
 * from core; requests for a compound call are JSON objects in which the version is a number. The
 * functions that return a Result turn a caller's words and megabytes into the enums and bytes the
 * JSON builders take, so they come first and can stop a bad argument before a request exists. No
 * state is kept between calls.
 */
#include "users/user_requests.hpp"

#include <limits>

namespace orvane {

namespace {

using nlohmann::json;

// Version "1" suits all requests here but the list of applications, which asks for "2".
DsmParams core(const char* api, const char* method, const char* version = "1") {
    return {{"api", api}, {"version", version}, {"method", method}};
}

DsmParams user_request(const char* method, std::string name) {
    auto params = core("SYNO.Core.User", method);
    params["name"] = std::move(name);
    return params;
}

// One page of 200, as the screen shows no more.
DsmParams first_local_page(DsmParams params) {
    params["type"] = "local";
    params["offset"] = "0";
    params["limit"] = "200";
    return params;
}

// 2 to the 20th, so a megabyte is counted in binary. The limit named in the error text of
// quota_bytes follows from this value and has to change with it.
constexpr std::uint64_t bytes_per_megabyte = 1'048'576;

} // namespace

DsmParams user_list_params() {
    auto params = first_local_page(core("SYNO.Core.User", "list"));
    // A JSON list written as text, because plain parameters hold only texts.
    params["additional"] = R"(["email","description","expired"])";
    return params;
}

DsmParams user_get_params(std::string name) {
    auto params = user_request("get", std::move(name));
    params["additional"] = R"(["email","description","expired","password_last_change","groups"])";
    return params;
}

DsmParams user_create_params(std::string name, std::string password, std::string email,
                             std::string description) {
    auto params = user_request("create", std::move(name));
    params["password"] = std::move(password);
    // Empty means not given, so the NAS gets no such parameter at all. Only a truly empty text
    // counts: a single blank is sent.
    if (!email.empty())
        params["email"] = std::move(email);
    if (!description.empty())
        params["description"] = std::move(description);
    return params;
}

// Unlike in user_create_params, an empty text is sent here, as it clears the field. Only nullopt
// leaves the parameter out, and with it the stored value as it is.
DsmParams user_edit_params(std::string name, std::optional<std::string> email,
                           std::optional<std::string> description) {
    auto params = user_request("set", std::move(name));
    if (email)
        params["email"] = std::move(*email);
    if (description)
        params["description"] = std::move(*description);
    return params;
}

DsmParams user_delete_params(std::string name) {
    return user_request("delete", std::move(name));
}

DsmParams user_set_enabled_params(std::string name, bool enabled) {
    auto params = user_request("set", std::move(name));
    // The NAS holds the opposite of enabled, so the flag is turned round: enabling sends "false".
    params["expired"] = enabled ? "false" : "true";
    return params;
}

DsmParams group_list_params() {
    return first_local_page(core("SYNO.Core.Group", "list"));
}

DsmParams group_member_list_params(std::string group) {
    auto params = core("SYNO.Core.Group.Member", "list");
    // The name goes out under two keys. It must be copied here before the next line moves it away;
    // in reverse order this key would get a moved-from string.
    params["group"] = group;
    params["group_name"] = std::move(group);
    params["offset"] = "0";
    params["limit"] = "200";
    return params;
}

DsmParams share_list_params() {
    return core("SYNO.Core.Share", "list");
}

DsmParams app_priv_list_params() {
    return core("SYNO.Core.AppPriv.App", "list", "2");
}

// Differs from user_quota_dsm_params only in the key that carries the name, "user" here and "name"
// there.
DsmParams user_quota_params(std::string name) {
    auto params = core("SYNO.Core.Quota", "get");
    params["user"] = std::move(name);
    return params;
}

DsmParams user_quota_dsm_params(std::string name) {
    auto params = core("SYNO.Core.Quota", "get");
    params["name"] = std::move(name);
    return params;
}

// Matches exactly, so "RW" or "none " is an error and not a guess at what was meant.
Result<SharePermission> share_permission_named(std::string_view perm) {
    if (perm == "rw")
        return SharePermission::read_write;
    if (perm == "ro")
        return SharePermission::read_only;
    if (perm == "deny")
        return SharePermission::deny;
    if (perm == "none")
        return SharePermission::none;
    return Error{"Unknown permission: expected rw, ro, deny or none"};
}

Result<PrivilegeAction> privilege_action_named(std::string_view action) {
    if (action == "allow")
        return PrivilegeAction::allow;
    if (action == "deny")
        return PrivilegeAction::deny;
    if (action == "remove")
        return PrivilegeAction::remove;
    return Error{"Unknown action: expected allow, deny or remove"};
}

Result<std::uint64_t> quota_bytes(std::uint64_t megabytes) {
    // Divides the limit instead of multiplying the input, as the product could wrap unnoticed. The
    // division gives 17592186044415; one more would multiply to 2 to the 64th and come out as 0.
    if (megabytes > std::numeric_limits<std::uint64_t>::max() / bytes_per_megabyte)
        return Error{"Quota too large: at most 17592186044415 MB"};
    return megabytes * bytes_per_megabyte;
}

json permission_list_request(std::string user_name) {
    return {{"api", "SYNO.Core.Share.Permission"},
            {"method", "list_by_user"},
            {"name", std::move(user_name)},
            {"user_group_type", "local_user"},
            {"version", 1}};
}

json permission_set_request(std::string share_name, std::string user_name,
                            SharePermission permission) {
    // At most one of the three flags is true, as each tests for a different value. For none all
    // are false, which still goes out as a "set" and takes the permission away.
    json entry{{"is_deny", permission == SharePermission::deny},
               {"is_readonly", permission == SharePermission::read_only},
               {"is_writable", permission == SharePermission::read_write},
               {"name", std::move(user_name)}};
    return {{"api", "SYNO.Core.Share.Permission"}, {"method", "set"},
            {"name", std::move(share_name)},       {"permissions", json::array({std::move(entry)})},
            {"user_group_type", "local_user"},     {"version", 1}};
}

// Takes bytes, so megabytes have to pass through quota_bytes first. The list is spelled
// json::array because nlohmann::json reads bare braces around key and value pairs as an object.
json quota_set_request(std::string user_name, std::string volume, std::uint64_t bytes) {
    return {{"api", "SYNO.Core.Quota"},
            {"method", "set"},
            {"name", std::move(user_name)},
            {"user_quota", json::array({{{"quota", bytes}, {"volume", std::move(volume)}}})},
            {"version", 1}};
}

json rule_list_request(std::string app_id) {
    return {{"api", "SYNO.Core.AppPriv.Rule"},
            {"app_id", std::move(app_id)},
            {"method", "list"},
            {"version", 1}};
}

json rule_change_request(std::string app_id, std::string user_name, PrivilegeAction action) {
    // Removing names the rule's application and user at the top level, with no "rules" list and no
    // addresses. The moves here do not disturb the code below, as this branch returns.
    if (action == PrivilegeAction::remove)
        return {{"api", "SYNO.Core.AppPriv.Rule"},
                {"app_id", std::move(app_id)},
                {"entity_name", std::move(user_name)},
                {"entity_type", "user"},
                {"method", "delete"},
                {"version", 1}};
    // The two lists swap places with the action: allowing sends allow_ip ["all"] and deny_ip [],
    // denying the reverse. Both keys are always sent in a "set".
    json everywhere = json::array({"all"});
    json nowhere = json::array();
    bool allow = action == PrivilegeAction::allow;
    json rule{{"allow_ip", allow ? everywhere : nowhere},
              {"app_id", std::move(app_id)},
              {"deny_ip", allow ? nowhere : everywhere},
              {"entity_name", std::move(user_name)},
              {"entity_type", "user"}};
    return {{"api", "SYNO.Core.AppPriv.Rule"},
            {"method", "set"},
            {"rules", json::array({std::move(rule)})},
            {"version", 1}};
}

} // namespace orvane
