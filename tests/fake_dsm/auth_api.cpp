// SYNO.API.Auth: login with two-step codes and device tokens, logout.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/user_admin_data.hpp"

#include <algorithm>

namespace orvane::fake_dsm {

namespace {

// The names must match exactly. A login without a `session` parameter is tested as "", so it is
// refused only if the account's list holds an empty name.
bool refuses_session(const Account& account, const std::string& session_name) {
    const auto& refused = account.refused_sessions;
    return std::find(refused.begin(), refused.end(), session_name) != refused.end();
}

// The scenario picks how the token is named, so that clients can be tried against each form: with
// per_generation, DSM 6 answers `did` and later ones `device_id`. The last two cases give the
// client no usable token.
void put_device_token(nlohmann::json& data, const Scenario& scenario, const std::string& token) {
    switch (scenario.device_token) {
    case DeviceTokenReply::per_generation:
        data[scenario.is_dsm6() ? "did" : "device_id"] = token;
        break;
    case DeviceTokenReply::did:
        data["did"] = token;
        break;
    case DeviceTokenReply::device_id:
        data["device_id"] = token;
        break;
    case DeviceTokenReply::empty_text:
        data["device_id"] = "";
        break;
    case DeviceTokenReply::absent:
        break;
    }
}

nlohmann::json otp_required() {
    // `types` is a list holding one object. The token is random for each refusal and is not stored
    // here.
    return dsm_failure(dsm_error::two_step_code_required,
                       {{"token", random_token(24)}, {"types", {{{"type", "otp"}}}}});
}

// The refusal code of the login's two-step part, or 0 when it passes. `hand_out` is set when
// the client asked to remember this device.
int check_two_step(ApiCall& call, const Account& account, bool& hand_out) {
    // Tested before has_two_step(), so an account that still has to set up two-step login is
    // stopped even when it has no second step yet.
    if (account.must_set_up_two_step)
        return dsm_error::two_step_setup_required;
    if (!account.has_two_step())
        return 0;
    // A remembered device replaces the code: the function returns before `otp_code` is read, and
    // `hand_out` stays false, so no further token is issued.
    auto device = call.text("device_id").value_or("");
    if (call.state.is_remembered_device(account, device))
        return 0;
    auto code = call.text("otp_code").value_or("");
    if (code.empty())
        return dsm_error::two_step_code_required;
    if (!call.state.accepts_otp_code(account, code))
        return dsm_error::two_step_code_wrong;
    // Reached only after a correct code, so a device token always follows a completed two-step
    // login.
    hand_out = call.text("enable_device_token") == "yes";
    return 0;
}

nlohmann::json login(ApiCall& call) {
    DsmState& state = call.state;
    const auto& peer = call.request.peer_address;
    // The block is tested before the credentials, so a blocked address is refused even with the
    // right password.
    if (state.is_blocked(peer))
        return dsm_failure(dsm_error::auto_blocked);
    auto name = call.text("account").value_or("");
    const Account* account = state.scenario().find_account(name);
    // An unknown account and a wrong password give the same answer and both count as failures. A
    // missing `passwd` is an empty optional, which differs from any text, even an empty password.
    if (!account || call.text("passwd") != account->password) {
        state.record_failed_login(peer);
        return dsm_failure(dsm_error::wrong_credentials);
    }
    // Disabled accounts are reported only after the password matched. The flag may come from the
    // scenario or from a change made in the running state.
    if (account->disabled || is_disabled_user(state, name))
        return dsm_failure(dsm_error::account_disabled);
    auto session_name = call.text("session").value_or("");
    if (refuses_session(*account, session_name))
        return dsm_failure(dsm_error::session_refused);
    bool hand_out = false;
    // Zero means passed. Only a wrong code counts towards the block; a missing one is the normal
    // first round of a two-step login, answered with the otp details.
    if (int code = check_two_step(call, *account, hand_out)) {
        if (code == dsm_error::two_step_code_wrong)
            state.record_failed_login(peer);
        return code == dsm_error::two_step_code_required ? otp_required() : dsm_failure(code);
    }
    // The failure count is cleared only once every check has passed, so a right password followed
    // by a refusal does not reset it.
    state.forget_failed_logins(peer);
    bool with_token = call.text("enable_syno_token") == "yes";
    Session& session = state.create_session(account->name, session_name, with_token);
    // Set through the reference so that the stored session carries the address; the connection
    // list shows it as `from`.
    session.peer_address = peer;
    nlohmann::json data{{"sid", session.sid}, {"is_portal_port", false}};
    if (!state.scenario().is_dsm6()) {
        data["account"] = account->name;
        data["ik_message"] = "";
    }
    if (session.syno_token)
        data["synotoken"] = *session.syno_token;
    // The token is handed out before put_device_token chooses its form, so the state issues one
    // even when the scenario leaves it out of the reply.
    if (hand_out)
        put_device_token(data, state.scenario(), state.hand_out_device_token(account->name));
    return dsm_success(std::move(data));
}

// Logging out without a `_sid` parameter still succeeds and ends nothing.
nlohmann::json logout(ApiCall& call) {
    if (auto sid = call.text("_sid"))
        call.state.end_session(*sid);
    return dsm_success();
}

nlohmann::json handle(ApiCall& call) {
    if (call.method == "login")
        return login(call);
    if (call.method == "logout")
        return logout(call);
    return dsm_failure(dsm_error::no_such_method);
}

} // namespace

// The generation decides where login lives. DSM 6 names auth.cgi and stops at version 6; later
// ones name entry.cgi, still answer on auth.cgi, and go up to version 7.
void register_auth_api(ApiTable& table, const Scenario& scenario) {
    if (scenario.is_dsm6()) {
        table.add({.name = "SYNO.API.Auth",
                   .path = "auth.cgi",
                   .min_version = 1,
                   .max_version = 6,
                   .access = Access::open,
                   .handler = handle});
        return;
    }
    table.add({.name = "SYNO.API.Auth",
               .path = "entry.cgi",
               .other_paths = {"auth.cgi"},
               .min_version = 1,
               .max_version = 7,
               .access = Access::open,
               .handler = handle});
}

} // namespace orvane::fake_dsm
