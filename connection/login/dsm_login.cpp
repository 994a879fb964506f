/*
 * Sends one login to auth.cgi and sorts the outcome three ways: without a reply the exchange goes
 * straight back, an accepted reply fills the session, and a refused one is only reported on the
 * console. The exchange is returned in each case, so the caller can still take the error code, the
 * device token or a refused certificate from it. The success line tells whether tokens came, not
 * what they are.
 */
#include "connection/login/dsm_login.hpp"

#include "connection/dsm/dsm_reply.hpp"
#include "connection/login/console_line.hpp"

#include <boost/asio/use_awaitable.hpp>

namespace orvane {

namespace asio = boost::asio;

namespace {

bool is_given(const std::optional<std::string>& value) {
    return value && !value->empty();
}

const char* yes_no(bool value) {
    return value ? "true" : "false";
}

// Only a usable token is kept: "--------" means DSM issued none, and a token with line breaks
// would inject headers into every later request.
std::optional<std::string> usable_token(const nlohmann::json& data) {
    auto token = text_member(data, "synotoken");
    if (token && !is_usable_syno_token(*token))
        return std::nullopt;
    return token;
}

// A reply without data is read as an empty object, so an accepted login can still leave the
// session without a sid; log_in tests for that before it probes for administrator rights.
void accept_login(NasSession& session, std::string_view session_name, const nlohmann::json& reply) {
    static const nlohmann::json no_data = nlohmann::json::object();
    const auto* data = member(reply, "data");
    const auto& fields = data != nullptr ? *data : no_data;
    session.sid = text_member(fields, "sid");
    session.syno_token = usable_token(fields);
    session.session_name = std::string(session_name);
    write_console_line("[Orvane] Login success (session=" + session.session_name +
                       "), did=" + yes_no(handed_out_device_token(reply).has_value()) +
                       ", syno_token=" + yes_no(session.syno_token.has_value()));
}

// The NAS's error member as it came, cut short: a reply may carry anything up to its cap, and
// one console line must not carry megabytes.
std::string error_excerpt(const nlohmann::json* error) {
    constexpr std::size_t longest = 200;
    if (error == nullptr)
        return "null";
    // The replace handler substitutes invalid UTF-8 in the NAS's text; the default handler would
    // throw here, and a refused login would end in an exception instead of a report.
    std::string text = error->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The limit counts bytes: a dump of 250 becomes its first 200 plus the three dots, 203 in all,
    // while one of exactly 200 stays whole.
    if (text.size() > longest)
        text = text.substr(0, longest) + "...";
    return text;
}

void report_refusal(std::string_view session_name, const nlohmann::json& reply) {
    write_console_line("[Orvane] Login failed (session=" + std::string(session_name) +
                       "), code=" + std::to_string(reply_error_code(reply).value_or(0)) +
                       ", error=" + error_excerpt(member(reply, "error")));
}

} // namespace

DsmParams login_params(std::string_view session_name, std::string_view version,
                       const LoginCredentials& credentials) {
    DsmParams params{{"api", "SYNO.API.Auth"},
                     {"version", std::string(version)},
                     {"method", "login"},
                     {"account", credentials.username},
                     {"passwd", credentials.password},
                     {"session", std::string(session_name)},
                     {"format", "sid"}};
    // Only these two session names ask for a token, so the FileStation fallback in attempt_login
    // logs in without requesting one.
    if (session_name == "DSM" || session_name == "Core")
        params["enable_syno_token"] = "yes";
    if (is_given(credentials.device_id))
        params["device_id"] = *credentials.device_id;
    // A one-time code goes out together with the request for a device token; accepted_login passes
    // the token on as `did`, and it can come back as device_id at a later login.
    if (is_given(credentials.otp_code)) {
        params["otp_code"] = *credentials.otp_code;
        params["enable_device_token"] = "yes";
    }
    if (is_given(credentials.device_id) || is_given(credentials.otp_code))
        params["device_name"] = std::string(device_name);
    return params;
}

asio::awaitable<DsmExchange> dsm_login(NasSession& session, std::string_view session_name,
                                       std::string_view version,
                                       const LoginCredentials& credentials) {
    // The name is needed again after the co_await, so the coroutine keeps a copy of its own
    // instead of relying on the viewed characters to outlive the suspension.
    std::string name(session_name);
    auto exchange = co_await dsm_exchange(session, HttpMethod::post, "auth.cgi",
                                          login_params(name, version, credentials));
    if (!exchange.result)
        co_return exchange;
    if (reply_succeeded(*exchange.result))
        accept_login(session, name, *exchange.result);
    else
        report_refusal(name, *exchange.result);
    co_return exchange;
}

asio::awaitable<DsmExchange> login_core(NasSession& session, const LoginCredentials& credentials) {
    constexpr std::string_view session_name = "Core";
    constexpr std::string_view version = "7";
    co_return co_await dsm_login(session, session_name, version, credentials);
}

} // namespace orvane
