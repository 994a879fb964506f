#pragma once

// What the user administration APIs serve and change: local users, groups, shared folders,
// their permissions, quotas and application privilege rules. Each is a section of the
// scenario document, changed in place by the APIs so that a later request sees the change; a
// scenario without a section gets a default built from its login accounts.
//
//   "users":             [{"name", "uid", "email", "description", "expired": "true"|"false",
//                          "password_last_change"}]
//   "groups":            [{"name", "gid", "description", "members": [user names]}]
//   "shares":            [{"name", "vol_path", "desc"}]
//   "share_permissions": {share: {user: "rw" | "ro" | "deny"}}
//   "quotas":            {user: {volume path: {"quota": bytes, "used": bytes}}}
//   "applications":      [{"app_id", "name"}]
//   "app_rules":         [{"app_id", "entity_type", "entity_name", "allow_ip", "deny_ip"}]

#include "tests/fake_dsm/dsm_state.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvane::fake_dsm {

nlohmann::json& users_section(DsmState& state);
nlohmann::json& groups_section(DsmState& state);
nlohmann::json& shares_section(DsmState& state);
nlohmann::json& share_permissions_section(DsmState& state);
nlohmann::json& quotas_section(DsmState& state);
nlohmann::json& applications_section(DsmState& state);
nlohmann::json& app_rules_section(DsmState& state);

// The element of a list section whose `key` member is `value`, or null.
nlohmann::json* find_named(nlohmann::json& list, const std::string& key, const std::string& value);
nlohmann::json* find_user(DsmState& state, const std::string& name);

// The distinct volumes of the shared folders, in the order of the shares section.
std::vector<std::string> share_volumes(DsmState& state);

// A deleted user leaves no group membership, permission, quota or rule behind.
void forget_user(DsmState& state, const std::string& name);

// Whether the users section marks the account disabled (an expired account cannot log in).
bool is_disabled_user(DsmState& state, const std::string& name);

// One page of `list` by the request's `offset` and `limit` (absent or negative: all).
nlohmann::json page_of(const nlohmann::json& list, std::optional<std::string> offset,
                       std::optional<std::string> limit);

} // namespace orvane::fake_dsm
