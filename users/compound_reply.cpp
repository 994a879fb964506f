/*
 * Reduces a compound reply to a small answer by walking it with lookups that yield null instead of
 * throwing. A missing or misshapen level therefore ends as a failure or a null value. Single
 * commands look at the first result, while the batch pairs results with application ids by
 * position.
 */
#include "users/compound_reply.hpp"

namespace orvane {

namespace {

using nlohmann::json;

// A static null lets `member` return a reference in every case, and lets lookups be chained.
const json& null_json() {
    static const json null;
    return null;
}

// Member `key` of `value`, or null when `value` is no object or has no such member.
const json& member(const json& value, const char* key) {
    if (!value.is_object())
        return null_json();
    auto it = value.find(key);
    return it == value.end() ? null_json() : *it;
}

// Only the JSON boolean counts: 1 or "true" is taken as a failure.
bool succeeded(const json& result) {
    return member(result, "success") == json(true);
}

void put_error(json& answer, const json& error) {
    if (!error.is_null())
        answer["error"] = error;
}

} // namespace

json reduce_compound_reply(const json& reply, CompoundData data) {
    const json& results = member(member(reply, "data"), "result");
    const json& first = results.is_array() && !results.empty() ? results[0] : null_json();
    json answer{{"success", succeeded(first)}};
    if (succeeded(first)) {
        if (data == CompoundData::kept)
            answer["data"] = member(first, "data");
    } else {
        const json& own = member(first, "error");
        // The first result's own error is the more specific one; the error of the whole reply
        // stands in only when that is missing.
        put_error(answer, own.is_null() ? member(reply, "error") : own);
    }
    return answer;
}

json reduce_rule_batch(const json& reply, const std::vector<std::string>& app_ids) {
    const json& results = member(member(reply, "data"), "result");
    if (!results.is_array()) {
        json answer{{"data", json::object()}, {"success", false}};
        put_error(answer, member(reply, "error"));
        return answer;
    }
    json rules = json::object();
    json errors = json::object();
    for (std::size_t i = 0; i < app_ids.size(); ++i) {
        const auto& id = app_ids[i];
        // Fewer results than ids: an id without a result gets a null error, unless an earlier
        // result for the same id already gave rules.
        if (i >= results.size()) {
            if (!rules.contains(id))
                errors[id] = nullptr;
            continue;
        }
        const json& result = results[i];
        if (succeeded(result)) {
            rules[id] = member(member(result, "data"), "rules");
            // An id stays in one of the two objects only. For {"a", "a"}, a refusal followed by a
            // success leaves "a" in `rules` alone; the reverse order leaves it in `errors`.
            errors.erase(id);
        } else {
            errors[id] = member(result, "error");
            rules.erase(id);
        }
    }
    // Success here means that a result list arrived, so it is true even when every id was refused.
    json answer{{"data", std::move(rules)}, {"success", true}};
    if (!errors.empty())
        answer["errors"] = std::move(errors);
    return answer;
}

} // namespace orvane
