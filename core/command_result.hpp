#pragma once

#include "core/result.hpp"

#include <nlohmann/json.hpp>

namespace orvane {

// What a command answers: a JSON value (null where it has no result) or one error text.
// Values are ordered_json so that records of the program's own keep their member order;
// NAS replies and other built values are nlohmann::json (keys ascending) converted on return,
// which keeps their ascending order.
using CommandValue = nlohmann::ordered_json;
using CommandResult = Result<CommandValue>;

inline CommandResult answer(const nlohmann::json& value) {
    return CommandValue(value);
}

inline Error not_connected() {
    return Error{"Not connected"};
}

} // namespace orvane
