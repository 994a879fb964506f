// SYNO.Entry.Request: several API calls in one request, answered in one list.

#include "tests/fake_dsm/api_dispatch.hpp"
#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"

namespace orvane::fake_dsm {

namespace {

// Members of one element as request parameters: texts as they are, everything else as JSON.
ParamMap element_params(const nlohmann::json& element) {
    ParamMap params;
    // A number 2 becomes "2" and a list becomes its JSON text, while a text gets no added quotes,
    // so handlers read an element like an ordinary request.
    for (const auto& [key, value] : element.items())
        params[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return params;
}

// Labels a reply with the API and method it belongs to, taken from the request, since the reply
// itself does not name them.
nlohmann::json element_result(const nlohmann::json& element, nlohmann::json reply) {
    nlohmann::json result{{"api", element.value("api", "")},
                          {"method", element.value("method", "")},
                          {"success", reply.value("success", false)}};
    // Echoed as it was sent, and left out if the element had none.
    if (auto version = element.find("version"); version != element.end())
        result["version"] = *version;
    if (reply.contains("data"))
        result["data"] = std::move(reply["data"]);
    if (reply.contains("error"))
        result["error"] = std::move(reply["error"]);
    return result;
}

nlohmann::json request(ApiCall& call) {
    if (call.method != "request")
        return dsm_failure(dsm_error::no_such_method);
    // A missing `compound` or broken JSON parses to a discarded value, which the array check
    // refuses.
    auto list = nlohmann::json::parse(call.text("compound").value_or(""), nullptr, false);
    if (!list.is_array())
        return dsm_failure(dsm_error::invalid_parameter);
    bool stop_when_error = call.text("stop_when_error") == "true";
    nlohmann::json results = nlohmann::json::array();
    bool has_fail = false;
    for (const auto& element : list) {
        if (!element.is_object()) {
            // There is no API or method to echo here, so the failure stands in the list without
            // them and keeps the results in step with the requests.
            results.push_back(dsm_failure(dsm_error::missing_parameter));
            has_fail = true;
        } else {
            // Every element runs under the session of the outer request.
            auto reply = dispatch_in_session(call.state, call.request, element_params(element),
                                             call.session);
            has_fail = has_fail || !reply.value("success", false);
            results.push_back(element_result(element, std::move(reply)));
        }
        // The failed element's result is already in the list. If the second of three fails, two
        // results are returned and the third is never run; without the flag all three are.
        if (has_fail && stop_when_error)
            break;
    }
    // The envelope reports success even when elements failed; clients must look at `has_fail` and
    // each result.
    return dsm_success({{"has_fail", has_fail}, {"result", std::move(results)}});
}

} // namespace

void register_compound_api(ApiTable& table, const Scenario&) {
    table.add({.name = "SYNO.Entry.Request",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 2,
               .access = Access::session,
               .handler = request,
               .request_format = "JSON"});
}

} // namespace orvane::fake_dsm
