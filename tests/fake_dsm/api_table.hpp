#pragma once

// The DSM APIs the fake serves. Each API is one entry: where it lives, which versions it
// takes, who may call it and its handler. API.Info answers from this table, so a new API is
// one register_* function added to build_api_table().

#include "tests/fake_dsm/http_exchange.hpp"
#include "tests/fake_dsm/scenario.hpp"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvane::fake_dsm {

class DsmState;
struct Session;

enum class Access {
    open,    // no session needed (API.Info, Auth)
    session, // any logged-in account
    admin,   // administrators only; others get 105
};

struct ApiCall {
    const IncomingRequest& request;
    const ParamMap& params; // as sent; text() takes the JSON quotes off
    std::string api;
    std::string method;
    int version = 0;
    DsmState& state;
    Session* session = nullptr; // set for Access::session and Access::admin

    std::optional<std::string> text(const std::string& key) const;
    // The parameter exactly as sent, for names that may themselves be wrapped in quotes.
    std::optional<std::string> exact(const std::string& key) const;
    // The value when it is one JSON string (quoted, escapes decoded); none otherwise.
    std::optional<std::string> json_text(const std::string& key) const;
    const Account* account() const;
};

// Answers the whole envelope (dsm_success / dsm_failure).
using ApiHandler = std::function<nlohmann::json(ApiCall&)>;
// Answers bytes instead of an envelope (a picture, a file), or an envelope when it refuses.
using ApiAnswer = std::variant<nlohmann::json, HttpReply>;
using BytesApiHandler = std::function<ApiAnswer(ApiCall&)>;

struct ApiEntry {
    std::string name{};
    std::string path{};                     // the cgi API.Info names, e.g. "entry.cgi"
    std::vector<std::string> other_paths{}; // cgi files that answer it all the same
    int min_version = 1;
    int max_version = 1;
    Access access = Access::session;
    ApiHandler handler{};
    std::string request_format{}; // API.Info's requestFormat ("JSON"), empty: left out
    // Set instead of `handler` for an API whose answer is a file; never part of a compound.
    BytesApiHandler bytes_handler{};

    bool served_on(const std::string& cgi) const;
};

class ApiTable {
  public:
    void add(ApiEntry entry);
    const ApiEntry* find(const std::string& name) const;
    const std::vector<ApiEntry>& entries() const { return m_entries; }

  private:
    std::vector<ApiEntry> m_entries;
};

ApiTable build_api_table(const Scenario& scenario);

void register_info_api(ApiTable& table, const Scenario& scenario);
void register_auth_api(ApiTable& table, const Scenario& scenario);
void register_compound_api(ApiTable& table, const Scenario& scenario);
void register_system_apis(ApiTable& table, const Scenario& scenario);
void register_storage_api(ApiTable& table, const Scenario& scenario);
void register_package_api(ApiTable& table, const Scenario& scenario);
void register_syslog_apis(ApiTable& table, const Scenario& scenario);
void register_connection_api(ApiTable& table, const Scenario& scenario);
void register_user_apis(ApiTable& table, const Scenario& scenario);
void register_share_apis(ApiTable& table, const Scenario& scenario);
void register_quota_api(ApiTable& table, const Scenario& scenario);
void register_app_priv_apis(ApiTable& table, const Scenario& scenario);
void register_package_install_api(ApiTable& table, const Scenario& scenario);
void register_docker_api(ApiTable& table, const Scenario& scenario);
void register_photo_apis(ApiTable& table, const Scenario& scenario);
void register_file_station_apis(ApiTable& table, const Scenario& scenario);

} // namespace orvane::fake_dsm
