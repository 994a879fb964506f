// SYNO.Core.Quota: each local user's quota per volume, in bytes (0: no limit), administrators
// only. DSM versions name the user differently and answer in two shapes: asked with `name`,
// `user_quota` rows of `volume`, `used_size` and `quota_value`; asked with `user`, `volumes`
// rows of `volume`, `user_used` and `user_quota`. A quota set is kept in the quotas section.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/user_admin_data.hpp"

#include <algorithm>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// Reads one number from the quotas section, nested as user, then volume, then key. Whatever is
// missing or is not an unsigned number counts as 0.
std::uint64_t figure(const json& quotas, const std::string& user, const std::string& volume,
                     const char* key) {
    const json* entry = &quotas;
    for (const auto& step : {user, volume}) {
        // Both tests must come before the lookup, because operator[] on a const object requires
        // the key to exist.
        if (!entry->is_object() || !entry->contains(step))
            return 0;
        entry = &(*entry)[step];
    }
    auto it = entry->find(key);
    return it != entry->end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
}

json get_quota(ApiCall& call) {
    // Which parameter carries the user also picks the shape of the answer; `name` wins when both
    // are sent.
    auto by_name = call.exact("name");
    auto user = by_name ? *by_name : call.exact("user").value_or("");
    if (!find_user(call.state, user))
        return dsm_failure(dsm_error::no_such_user);
    const auto& quotas = quotas_section(call.state);
    json rows = json::array();
    // The rows follow the list of volumes, not the stored quotas, so a volume without an entry
    // still appears, with zeros.
    for (const auto& volume : share_volumes(call.state)) {
        auto quota = figure(quotas, user, volume, "quota");
        auto used = figure(quotas, user, volume, "used");
        if (by_name)
            rows.push_back({{"volume", volume}, {"used_size", used}, {"quota_value", quota}});
        else
            rows.push_back({{"volume", volume}, {"user_used", used}, {"user_quota", quota}});
    }
    // "user_quota" is the list's key in one shape and a row's figure in the other.
    return dsm_success({{by_name ? "user_quota" : "volumes", std::move(rows)}});
}

json set_quota(ApiCall& call) {
    auto user = call.exact("name").value_or("");
    if (!find_user(call.state, user))
        return dsm_failure(dsm_error::no_such_user);
    // With exceptions turned off, text that is not JSON gives a discarded value, which is no array
    // and so fails the next test.
    auto entries = json::parse(call.exact("user_quota").value_or(""), nullptr, false);
    if (!entries.is_array())
        return dsm_failure(dsm_error::invalid_parameter);
    auto volumes = share_volumes(call.state);
    // The whole list is checked before anything is written, so a bad entry at the end leaves the
    // earlier quotas unchanged. A quota of -1, 1.5 or "100" is refused, as is a volume the NAS
    // does not have.
    for (const auto& entry : entries) {
        bool known_volume =
            entry.is_object() && entry.contains("volume") && entry["volume"].is_string() &&
            std::find(volumes.begin(), volumes.end(), entry["volume"].get<std::string>()) !=
                volumes.end();
        if (!known_volume || !entry.contains("quota") || !entry["quota"].is_number_unsigned())
            return dsm_failure(dsm_error::invalid_parameter);
    }
    auto& quotas = quotas_section(call.state);
    // operator[] creates the user and volume objects on first use and leaves a stored "used"
    // figure alone. If a volume is listed twice, the later entry stays.
    for (const auto& entry : entries)
        quotas[user][entry["volume"].get<std::string>()]["quota"] = entry["quota"];
    return dsm_success();
}

json quota(ApiCall& call) {
    if (call.method == "get")
        return get_quota(call);
    if (call.method == "set")
        return set_quota(call);
    return dsm_failure(dsm_error::no_such_method);
}

} // namespace

void register_quota_api(ApiTable& table, const Scenario&) {
    table.add({.name = "SYNO.Core.Quota",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = quota});
}

} // namespace orvane::fake_dsm
