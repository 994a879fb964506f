#pragma once

// Reading the few members of a DSM reply that this program judges itself. A member counts only
// when it has the expected JSON type; anything else is treated as absent.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// `success` is the JSON boolean true; 1 or "true" do not count.
bool reply_succeeded(const nlohmann::json& reply);

// The object member `key`, or null when `value` is no object or lacks it.
const nlohmann::json* member(const nlohmann::json& value, std::string_view key);

std::optional<std::string> text_member(const nlohmann::json& value, std::string_view key);

// `error`.`code` when it is a JSON integer within the signed 64-bit range.
std::optional<std::int64_t> reply_error_code(const nlohmann::json& reply);

// The device token a login reply handed out: `data`.`did`, else `data`.`device_id`.
std::optional<std::string> handed_out_device_token(const nlohmann::json& reply);

} // namespace orvane
