// SYNO.API.Info: which APIs this NAS has, on which cgi, in which versions.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"

#include <sstream>

namespace orvane::fake_dsm {

namespace {

// An entry without a request format gets no such member, rather than an empty one.
nlohmann::json describe(const ApiEntry& entry) {
    nlohmann::json info{
        {"path", entry.path}, {"minVersion", entry.min_version}, {"maxVersion", entry.max_version}};
    if (!entry.request_format.empty())
        info["requestFormat"] = entry.request_format;
    return info;
}

// Answers for the comma-separated names in the "query" parameter, or for all APIs when none is
// given or it is "all". Names are not trimmed, and unknown ones are left out of an otherwise
// successful reply.
nlohmann::json query(ApiCall& call) {
    if (call.method != "query")
        return dsm_failure(dsm_error::no_such_method);
    auto wanted = call.text("query").value_or("all");
    // Started as an object so that a query matching nothing answers {} and not null.
    nlohmann::json data = nlohmann::json::object();
    const auto& entries = call.state.apis().entries();
    if (wanted == "all") {
        for (const auto& entry : entries)
            data[entry.name] = describe(entry);
        return dsm_success(std::move(data));
    }
    std::stringstream names(wanted);
    std::string name;
    while (std::getline(names, name, ','))
        if (const ApiEntry* entry = call.state.apis().find(name))
            data[name] = describe(*entry);
    return dsm_success(std::move(data));
}

} // namespace

void register_info_api(ApiTable& table, const Scenario& scenario) {
    ApiEntry entry{.name = "SYNO.API.Info",
                   .path = "query.cgi",
                   .min_version = 1,
                   .max_version = 1,
                   .access = Access::open,
                   .handler = query};
    // Outside DSM 6 the same entry is also listed under entry.cgi.
    if (!scenario.is_dsm6())
        entry.other_paths = {"entry.cgi"};
    table.add(std::move(entry));
}

} // namespace orvane::fake_dsm
