/*
 * Keeps what the fake NAS remembers between requests and decides from it which sessions live,
 * which addresses are blocked and which codes and device tokens pass. Times come from now() and
 * unix_now(), which add the same offset, so advancing the clock moves idle limits, blocks and TOTP
 * codes together. Changes go to live copies, so the scenario stays as loaded until
 * replace_scenario swaps it.
 */
#include "tests/fake_dsm/dsm_state.hpp"

#include "tests/fake_dsm/fake_dsm.hpp"

#include <algorithm>
#include <openssl/rand.h>
#include <vector>

namespace orvane::fake_dsm {

std::string random_token(std::size_t bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::vector<unsigned char> random(bytes);
    RAND_bytes(random.data(), static_cast<int>(random.size()));
    std::string token;
    // The alphabet has 64 characters, so the low six bits of a byte index it evenly: byte 200
    // gives 200 & 63 = 8, the letter I. The result has one character per byte asked for.
    for (unsigned char byte : random)
        token += alphabet[byte & 63];
    return token;
}

DsmState::DsmState(Scenario scenario)
    : m_scenario(std::move(scenario)), m_apis(build_api_table(m_scenario)) {}

// The API table is derived from the scenario, so it is rebuilt after the new one is in place. The
// clock offset is kept, so time does not jump back.
void DsmState::replace_scenario(Scenario scenario) {
    m_scenario = std::move(scenario);
    m_apis = build_api_table(m_scenario);
    m_sessions.clear();
    m_failed_logins.clear();
    m_device_tokens.clear();
    m_live_sections.clear();
    m_live_objects.clear();
}

nlohmann::json& DsmState::live_section(const std::string& name) {
    auto it = m_live_sections.find(name);
    if (it != m_live_sections.end())
        return it->second;
    const auto& document = m_scenario.document;
    auto source = document.find(name);
    // A missing section is stored as null, so a caller can fill it in and later calls find the
    // same entry.
    return m_live_sections[name] = source != document.end() ? *source : nlohmann::json();
}

std::chrono::steady_clock::time_point DsmState::now() const {
    return std::chrono::steady_clock::now() + m_clock_offset;
}

std::int64_t DsmState::unix_now() const {
    auto now = std::chrono::system_clock::now() + m_clock_offset;
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

Session& DsmState::create_session(const std::string& account, const std::string& session_name,
                                  bool with_syno_token) {
    Session session{random_token(43), account, session_name, std::nullopt, now()};
    if (with_syno_token)
        session.syno_token = random_token(11);
    auto sid = session.sid;
    return m_sessions[sid] = std::move(session);
}

// Expiry is checked here, when a sid is used, not by a timer. A limit of zero or less turns it
// off, and at exactly the limit the session still lives. The pointer holds until the session is
// erased.
Session* DsmState::use_session(const std::string& sid) {
    auto it = m_sessions.find(sid);
    if (it == m_sessions.end())
        return nullptr;
    auto limit = m_scenario.session_idle_timeout;
    if (limit.count() > 0 && now() - it->second.last_used > limit) {
        m_sessions.erase(it);
        return nullptr;
    }
    it->second.last_used = now();
    return &it->second;
}

bool DsmState::is_blocked(const std::string& peer) const {
    auto it = m_failed_logins.find(peer);
    return it != m_failed_logins.end() && it->second.blocked_until > now();
}

void DsmState::record_failed_login(const std::string& peer) {
    int limit = m_scenario.failed_logins_before_block;
    if (limit <= 0)
        return;
    auto& record = m_failed_logins[peer];
    // With a limit of 3, the third failure starts the block and resets the count, so another block
    // takes three more.
    if (++record.count >= limit) {
        record.count = 0;
        record.blocked_until = now() + m_scenario.block_duration;
    }
}

std::string DsmState::hand_out_device_token(const std::string& account) {
    auto token = random_token(32);
    m_device_tokens.emplace(account, token);
    return token;
}

bool DsmState::is_remembered_device(const Account& account, const std::string& token) const {
    if (token.empty())
        return false;
    const auto& listed = account.remembered_devices;
    if (std::find(listed.begin(), listed.end(), token) != listed.end())
        return true;
    auto [first, last] = m_device_tokens.equal_range(account.name);
    return std::any_of(first, last, [&](const auto& entry) { return entry.second == token; });
}

bool DsmState::accepts_otp_code(const Account& account, const std::string& code) const {
    if (account.fixed_otp_code && code == *account.fixed_otp_code)
        return true;
    if (!account.totp_secret)
        return false;
    // At time 100 this tries 70, 100 and 130, which lie in steps 2, 3 and 4.
    for (int step = -1; step <= 1; ++step) {
        auto expected = totp_code(*account.totp_secret, unix_now() + step * 30);
        if (expected && *expected == code)
            return true;
    }
    return false;
}

std::optional<std::string> DsmState::current_otp_code(const Account& account) const {
    if (account.fixed_otp_code)
        return account.fixed_otp_code;
    if (!account.totp_secret)
        return std::nullopt;
    auto code = totp_code(*account.totp_secret, unix_now());
    if (!code)
        return std::nullopt;
    return *code;
}

} // namespace orvane::fake_dsm
