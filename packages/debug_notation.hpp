#pragma once

// The one-line notation in which the install's console lines and its "Install failed" text
// show a NAS reply: Null, Bool(true), Number(3), String("a\"b"), Array [..], Object {"k": ..}.

#include "core/base/result.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace orvane {

// A text between double quotes; a quote and a backslash get a backslash before them, line
// feed, carriage return and tab are written \n, \r and \t, and other control characters as
// \u{..} with their code in hexadecimal.
std::string debug_string(std::string_view text);

std::string debug_notation(const nlohmann::json& value);

// Ok(<value>) for a reply, Err("<text>") for a request that failed.
std::string debug_notation(const Result<nlohmann::json>& outcome);

} // namespace orvane
