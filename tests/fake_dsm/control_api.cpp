/*
 * Turns requests under the control prefix into calls on the FakeDsm object and answers in JSON.
 * handle_control takes the path apart, parses the body once and passes both to a small function
 * for each larger endpoint. Input that is parsed into faults or a scenario is checked completely
 * before the object is changed. Refusals carry an `error` text with status 400, and unknown
 * endpoints get 404.
 */
#include "tests/fake_dsm/control_api.hpp"

#include "tests/fake_dsm/fake_dsm.hpp"
#include "tests/fake_dsm/params.hpp"

#include <charconv>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

HttpReply json_answer(const json& value, unsigned status = 200) {
    HttpReply reply;
    reply.status = status;
    reply.body = value.dump();
    return reply;
}

HttpReply refuse(const std::string& text) {
    return json_answer({{"error", text}}, 400);
}

HttpReply ok() {
    return json_answer({{"ok", true}});
}

// Lenient: a missing, non-numeric or too large value gives 0, and "12abc" gives 12, because
// parsing stops at the first non-digit.
std::uint64_t number_param(const IncomingRequest& request, const std::string& key) {
    auto text = request.param(key).value_or("0");
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

HttpReply info(FakeDsm& dsm) {
    auto ports = dsm.ports();
    return json_answer(
        {{"ports", {{"http", ports.http}, {"https", ports.https}, {"no_http", ports.no_http}}},
         {"bind_address", dsm.bind_address()},
         {"fingerprint", dsm.certificate_fingerprint()},
         {"certificate_pem", dsm.certificate().certificate_pem},
         {"sessions", dsm.session_count()}});
}

HttpReply log(FakeDsm& dsm, const IncomingRequest& request) {
    auto since = number_param(request, "since");
    json entries = json::array();
    // The bound is exclusive, so a test can pass the last sequence it saw and get only newer
    // entries; 0 lists every entry with a positive sequence.
    for (const auto& entry : dsm.requests())
        if (entry.sequence > since)
            entries.push_back(to_json(entry));
    return json_answer({{"requests", std::move(entries)}});
}

HttpReply secret_matches(FakeDsm& dsm, const json& body) {
    auto sequence = body.value("sequence", std::uint64_t{0});
    auto key = body.value("key", "");
    auto value = body.value("value", "");
    // The entry does the comparison and only the yes or no is sent back, so the recorded secret
    // does not appear in the answer.
    for (const auto& entry : dsm.requests())
        if (entry.sequence == sequence)
            return json_answer({{"matches", entry.secret_matches(key, value)}});
    return refuse("no request with that sequence");
}

HttpReply add_faults(FakeDsm& dsm, const json& body) {
    // A single fault is wrapped in a list so that both forms take the same path. An empty list is
    // accepted and adds nothing.
    json list = body.is_array() ? body : json::array({body});
    std::vector<Fault> faults;
    for (const auto& value : list) {
        auto fault = parse_fault(value);
        if (!fault)
            return refuse(fault.error());
        faults.push_back(*fault);
    }
    // A second loop, run only when every fault parsed: one bad fault in a list of three means none
    // is added.
    for (auto& fault : faults)
        dsm.add_fault(std::move(fault));
    return ok();
}

HttpReply replace_scenario(FakeDsm& dsm, const json& body) {
    // Parsed first, so a document that is refused leaves the current scenario in force.
    auto scenario = parse_scenario(body);
    if (!scenario)
        return refuse(scenario.error());
    dsm.replace_scenario(std::move(*scenario));
    return ok();
}

HttpReply otp(FakeDsm& dsm, const IncomingRequest& request) {
    // The account may be sent bare or as a quoted JSON text; both forms find the same login.
    auto code = dsm.current_otp_code(unquote_json_text(request.param("account").value_or("")));
    if (!code)
        return refuse("no two-step login for that account");
    return json_answer({{"code", *code}});
}

} // namespace

std::optional<HttpReply> handle_control(FakeDsm& dsm, const IncomingRequest& request) {
    // None lets the caller go on treating the request as one for the NAS. Past this point a reply
    // is always given, so a mistyped control path never reaches the DSM side.
    if (!request.path.starts_with(control_prefix))
        return std::nullopt;
    auto name = request.path.substr(control_prefix.size());
    bool post = request.method == "POST";
    // An empty body reads as {}, which lets endpoints such as log/clear be posted without one.
    // Broken JSON is refused only for POST, as the other methods do not use the body.
    json body = request.body.empty() ? json::object() : json::parse(request.body, nullptr, false);
    if (post && body.is_discarded())
        return refuse("the body is not JSON");
    // Answered for any method. Elsewhere the method is part of the match: a GET of faults/clear
    // falls through to the 404.
    if (name == "info")
        return info(dsm);
    if (name == "log" && !post)
        return log(dsm, request);
    if (name == "log/clear" && post) {
        dsm.clear_requests();
        return ok();
    }
    if (name == "secret_matches" && post)
        return secret_matches(dsm, body);
    if (name == "faults" && !post) {
        json faults = json::array();
        for (const auto& fault : dsm.faults())
            faults.push_back(to_json(fault));
        return json_answer({{"faults", std::move(faults)}});
    }
    if (name == "faults" && post)
        return add_faults(dsm, body);
    if (name == "faults/clear" && post) {
        dsm.clear_faults();
        return ok();
    }
    if (name == "scenario" && post)
        return replace_scenario(dsm, body);
    if (name == "clock" && post) {
        // Moves the clock by an amount rather than to a time; without `advance_seconds` it moves
        // by 0 and still answers ok.
        dsm.advance_clock(std::chrono::seconds(body.value("advance_seconds", std::int64_t{0})));
        return ok();
    }
    if (name == "otp" && !post)
        return otp(dsm, request);
    return json_answer({{"error", "no such control endpoint"}}, 404);
}

} // namespace orvane::fake_dsm
