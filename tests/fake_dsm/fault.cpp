/*
 * Turns a fault into JSON and back, with one table of action names serving both directions.
 * parse_fault fills in a default for each absent member and reports bad input as a failed Result,
 * not an exception; to_json writes the same member names, so its output can be parsed again.
 */
#include "tests/fake_dsm/fault.hpp"

#include <utility>

namespace orvane::fake_dsm {

namespace {

// A new FaultAction needs a row here: without one, parse_fault rejects its name and to_json writes
// an empty action.
constexpr std::pair<const char*, FaultAction> action_names[] = {
    {"answer", FaultAction::answer},
    {"stall", FaultAction::stall},
    {"close_mid_body", FaultAction::close_mid_body},
    {"non_json_body", FaultAction::non_json_body},
    {"truncated_body", FaultAction::truncated_body},
    {"html_502", FaultAction::html_502},
    {"close_at_once", FaultAction::close_at_once},
    {"redirect", FaultAction::redirect},
    {"dsm_error", FaultAction::dsm_error},
    {"huge_body", FaultAction::huge_body},
    {"endless_chunked", FaultAction::endless_chunked},
    {"trickle", FaultAction::trickle},
    {"deep_json", FaultAction::deep_json},
    {"long_header", FaultAction::long_header},
    {"many_headers", FaultAction::many_headers},
    {"wrong_types", FaultAction::wrong_types},
};

} // namespace

Result<Fault> parse_fault(const nlohmann::json& value) {
    if (!value.is_object())
        return fail("fault: must be a JSON object");
    Fault fault;
    // value() gives the default when a member is absent but throws when its type does not fit, so
    // {"times": "3"} ends in the catch below. Members not read here are ignored.
    try {
        fault.path = value.value("path", "");
        fault.api = value.value("api", "");
        fault.delay = std::chrono::milliseconds(value.value("delay_ms", std::int64_t{0}));
        fault.status = value.value("status", 0u);
        // The default of -1 makes a fault strike until it is cleared, as strike counts down only
        // numbers above zero.
        fault.times = value.value("times", -1);
        fault.location = value.value("location", "");
        fault.code = value.value("code", 100);
        fault.size = value.value("size", std::size_t{0});
        fault.interval = std::chrono::milliseconds(value.value("interval_ms", std::int64_t{1000}));
        fault.shape = value.value("shape", "");
        // An object without an action is valid and means answer; only a name that the table lacks
        // is refused.
        auto action = value.value("action", "answer");
        bool known = false;
        for (const auto& [name, kind] : action_names) {
            if (action == name) {
                fault.action = kind;
                known = true;
            }
        }
        if (!known)
            return fail("fault: unknown action " + action);
    } catch (const nlohmann::json::exception&) {
        return fail("fault: a member has the wrong type");
    }
    return fault;
}

nlohmann::json to_json(const Fault& fault) {
    std::string action;
    for (const auto& [name, kind] : action_names)
        if (kind == fault.action)
            action = name;
    return {{"path", fault.path},         {"api", fault.api},
            {"action", action},           {"delay_ms", fault.delay.count()},
            {"status", fault.status},     {"times", fault.times},
            {"location", fault.location}, {"code", fault.code},
            {"size", fault.size},         {"interval_ms", fault.interval.count()},
            {"shape", fault.shape}};
}

} // namespace orvane::fake_dsm
