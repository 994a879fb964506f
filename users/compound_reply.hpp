#pragma once

// What the compound commands answer, reduced from the NAS's SYNO.Entry.Request reply: only the
// first result's outcome (and for a read its data), or each application's rules.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace orvane {

enum class CompoundData { dropped, kept };

// {"success": true only when the first result's success is JSON true}; with `kept`, a success
// also carries that result's `data` (null when it has none). A refusal carries the NAS's
// `error`: the first result's, else the whole reply's, when either names one.
nlohmann::json reduce_compound_reply(const nlohmann::json& reply, CompoundData data);

// {"data": {id: rules}, "success": true} for the ids whose results succeeded (a later result
// for the same id replacing an earlier one). Ids the NAS refused, or left without a result, are
// in "errors" with the NAS's error (null when it gave none) instead of reading as no rules; a
// reply without a result list answers {"data": {}, "error": ..., "success": false}.
nlohmann::json reduce_rule_batch(const nlohmann::json& reply,
                                 const std::vector<std::string>& app_ids);

} // namespace orvane
