#pragma once

// Everything the fake NAS remembers between requests: the scenario, the sessions, the failed
// logins per address, the device tokens it handed out, and its own clock. Not thread-safe:
// the server holds one lock around every use.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/scenario.hpp"

#include <any>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace orvane::fake_dsm {

struct Session {
    std::string sid{};
    std::string account{};
    std::string session_name{};
    std::optional<std::string> syno_token{};
    std::chrono::steady_clock::time_point last_used{};
};

class DsmState {
  public:
    explicit DsmState(Scenario scenario);

    const Scenario& scenario() const { return m_scenario; }
    const ApiTable& apis() const { return m_apis; }
    void replace_scenario(Scenario scenario);

    std::chrono::steady_clock::time_point now() const;
    std::int64_t unix_now() const;
    void advance_clock(std::chrono::seconds by) { m_clock_offset += by; }

    Session& create_session(const std::string& account, const std::string& session_name,
                            bool with_syno_token);
    // The live session of `sid`, touched; an idle one past the scenario's limit is ended.
    Session* use_session(const std::string& sid);
    void end_session(const std::string& sid) { m_sessions.erase(sid); }
    std::size_t session_count() const { return m_sessions.size(); }

    // The changeable copy of one section of the scenario document ("files", "users"...), for
    // APIs that change what later requests see; null when the document has no such section.
    nlohmann::json& live_section(const std::string& name);

    // The same for an API that keeps its changeable state in a type of its own: made by
    // `make(scenario)` on first use, forgotten with the scenario.
    template <class T, class Make> T& live_object(const std::string& name, Make make) {
        auto it = m_live_objects.find(name);
        if (it == m_live_objects.end())
            it = m_live_objects.emplace(name, std::make_any<T>(make(m_scenario))).first;
        return std::any_cast<T&>(it->second);
    }

    bool is_blocked(const std::string& peer) const;
    void record_failed_login(const std::string& peer);
    void forget_failed_logins(const std::string& peer) { m_failed_logins.erase(peer); }

    std::string hand_out_device_token(const std::string& account);
    bool is_remembered_device(const Account& account, const std::string& token) const;

    // The codes the account's two-step login takes now: its fixed code, or the TOTP codes of
    // the current 30-second step and its two neighbours (clock drift).
    bool accepts_otp_code(const Account& account, const std::string& code) const;
    std::optional<std::string> current_otp_code(const Account& account) const;

  private:
    struct FailedLogins {
        int count = 0;
        std::chrono::steady_clock::time_point blocked_until{};
    };

    Scenario m_scenario;
    ApiTable m_apis;
    std::chrono::seconds m_clock_offset{0};
    std::map<std::string, Session> m_sessions;
    std::map<std::string, FailedLogins> m_failed_logins;
    std::multimap<std::string, std::string> m_device_tokens; // account -> token
    std::map<std::string, nlohmann::json> m_live_sections;
    std::map<std::string, std::any> m_live_objects;
};

// Unguessable text for sids, SynoTokens and device tokens.
std::string random_token(std::size_t bytes);

} // namespace orvane::fake_dsm
