#pragma once

// The DSM requests of the user administration commands, built from their arguments: parameter
// sets for the plain requests and request objects for the compound ones. Names and other texts
// go as the caller gave them; in request objects they are JSON strings, escaped by the writer.

#include "connection/dsm/form_encoding.hpp"
#include "core/base/result.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

DsmParams user_list_params();
DsmParams user_get_params(std::string name);
// `email` and `description` go only when they are not empty.
DsmParams user_create_params(std::string name, std::string password, std::string email,
                             std::string description);
// A field that is given goes, an empty text included, so that the NAS clears it.
DsmParams user_edit_params(std::string name, std::optional<std::string> email,
                           std::optional<std::string> description);
DsmParams user_delete_params(std::string name);
DsmParams user_set_enabled_params(std::string name, bool enabled);

DsmParams group_list_params();
DsmParams group_member_list_params(std::string group);
DsmParams share_list_params();
DsmParams app_priv_list_params();
// The same request for two readers: `user` names the user for one, `name` for the other.
DsmParams user_quota_params(std::string name);
DsmParams user_quota_dsm_params(std::string name);

enum class SharePermission { read_write, read_only, deny, none };
enum class PrivilegeAction { allow, deny, remove };

// Exactly "rw", "ro", "deny" or "none"; anything else is refused, never read as "none".
Result<SharePermission> share_permission_named(std::string_view perm);
// Exactly "allow", "deny" or "remove"; anything else is refused, never read as "remove".
Result<PrivilegeAction> privilege_action_named(std::string_view action);
// quotaMb × 1,048,576, refused when it would not fit 64 bits.
Result<std::uint64_t> quota_bytes(std::uint64_t megabytes);

nlohmann::json permission_list_request(std::string user_name);
nlohmann::json permission_set_request(std::string share_name, std::string user_name,
                                      SharePermission permission);
nlohmann::json quota_set_request(std::string user_name, std::string volume, std::uint64_t bytes);
nlohmann::json rule_list_request(std::string app_id);
nlohmann::json rule_change_request(std::string app_id, std::string user_name,
                                   PrivilegeAction action);

} // namespace orvane
