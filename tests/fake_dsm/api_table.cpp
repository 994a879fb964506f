/*
 * Gives handlers access to a call's parameters and account, and keeps the table that maps API
 * names to their entries. The table is built once per call of the builder by letting each group of
 * APIs register itself. Parameter readers return nullopt for an absent key, so a handler can tell
 * it from an empty value.
 */
#include "tests/fake_dsm/api_table.hpp"

#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/params.hpp"

#include <algorithm>

namespace orvane::fake_dsm {

std::optional<std::string> ApiCall::text(const std::string& key) const {
    auto it = params.find(key);
    if (it == params.end())
        return std::nullopt;
    return unquote_json_text(it->second);
}

// Returns the value as it is stored, with any JSON quotes still on it, unlike text.
std::optional<std::string> ApiCall::exact(const std::string& key) const {
    auto it = params.find(key);
    if (it == params.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> ApiCall::json_text(const std::string& key) const {
    auto it = params.find(key);
    if (it == params.end())
        return std::nullopt;
    return json_string_value(it->second);
}

const Account* ApiCall::account() const {
    return session ? state.scenario().find_account(session->account) : nullptr;
}

bool ApiEntry::served_on(const std::string& cgi) const {
    return cgi == path ||
           std::find(other_paths.begin(), other_paths.end(), cgi) != other_paths.end();
}

// Names stay unique: adding a known name replaces its entry in place and keeps its position.
void ApiTable::add(ApiEntry entry) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const ApiEntry& known) { return known.name == entry.name; });
    if (it != m_entries.end())
        *it = std::move(entry);
    else
        m_entries.push_back(std::move(entry));
}

// The pointer refers to the stored entry, so a later replacement shows through it.
const ApiEntry* ApiTable::find(const std::string& name) const {
    for (const auto& entry : m_entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

ApiTable build_api_table(const Scenario& scenario) {
    ApiTable table;
    // Order matters if two groups add the same name, since the later entry wins.
    register_info_api(table, scenario);
    register_auth_api(table, scenario);
    register_compound_api(table, scenario);
    register_system_apis(table, scenario);
    register_storage_api(table, scenario);
    register_package_api(table, scenario);
    register_syslog_apis(table, scenario);
    register_connection_api(table, scenario);
    register_user_apis(table, scenario);
    register_share_apis(table, scenario);
    register_quota_api(table, scenario);
    register_app_priv_apis(table, scenario);
    register_package_install_api(table, scenario);
    register_docker_api(table, scenario);
    register_photo_apis(table, scenario);
    register_file_station_apis(table, scenario);
    return table;
}

} // namespace orvane::fake_dsm
