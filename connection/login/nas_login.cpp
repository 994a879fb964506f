/*
 * Takes a login from the typed address to an installed session. The address is parsed or resolved,
 * then a Core login is tried, repeated over plain http or as a FileStation session where the rules
 * allow it. A refused certificate, a missing reply or a refusal ends the flow with a failed
 * answer. After a success the administrator probe and the identity query run on the still private
 * session, and only then is it installed and the proxy target derived from it. A switch to http
 * travels back to log_in through the endpoint reference.
 */
#include "connection/dsm/dsm_info.hpp"
#include "connection/dsm/dsm_reply.hpp"
#include "connection/http/certificate_trust.hpp"
#include "connection/http/plain_http_probe.hpp"
#include "connection/login/console_line.hpp"
#include "connection/login/dsm_login.hpp"
#include "connection/login/login_commands.hpp"
#include "connection/login/login_flow.hpp"
#include "connection/login/nas_address.hpp"
#include "connection/quickconnect/quickconnect.hpp"
#include "connection/quickconnect/quickconnect_id.hpp"
#include "core/base/utf8.hpp"

#include <atomic>
#include <boost/asio/use_awaitable.hpp>

namespace orvane {

namespace asio = boost::asio;

namespace {

constexpr std::int64_t no_permission = 105;

struct DsmIdentity {
    std::optional<std::string> model;
    std::optional<std::string> dsm_version;
    std::optional<std::string> serial;
    std::optional<std::string> hostname;
};

// The retry over http is no downgrade only when the https attempt met a server that answered
// without TLS and the port speaks plain HTTP; after a certificate, time-out, refused connection
// or any other failure the password must not go out unencrypted.
asio::awaitable<bool> should_retry_over_http(const DsmExchange& first, const NasEndpoint& endpoint,
                                             bool explicit_scheme, const LoginLimits& limits) {
    // Any reply, even a refusal, proves that the https attempt got through; an endpoint already on
    // http has nothing to fall back to; and a scheme the user typed is kept.
    if (first.result || !endpoint.use_https || explicit_scheme)
        co_return false;
    if (first.transport_failure != HttpCause::not_tls)
        co_return false;
    // The probe goes over the network and may take its whole time limit, so it comes after the
    // tests that cost nothing.
    co_return co_await answers_plain_http(endpoint.host, endpoint.port,
                                          limits.plain_http_probe_timeout);
}

// True only for a reply that arrived, did not succeed and carries exactly this code; a transport
// failure is no refusal.
bool refused_with(const DsmExchange& exchange, std::int64_t code) {
    return exchange.result && !reply_succeeded(*exchange.result) &&
           reply_error_code(*exchange.result) == code;
}

enum class AdminAnswer { administrator, not_administrator, unclear };

AdminAnswer judge_admin_probe(const DsmResult& result) {
    if (!result)
        return AdminAnswer::unclear;
    if (reply_succeeded(*result))
        return AdminAnswer::administrator;
    if (reply_error_code(*result) == no_permission)
        return AdminAnswer::not_administrator;
    return AdminAnswer::unclear;
}

// Only "no permission" means a normal account: DSM answers administrators now and then with a
// transient error, so an unclear answer is asked once more.
asio::awaitable<bool> probe_administrator(const NasSession& session) {
    // A clear answer ends the loop at once. Unclear, then 105 gives false after two requests;
    // unclear twice also gives false, so doubt never shows the user as an administrator.
    for (int attempt = 0; attempt < 2; ++attempt) {
        DsmParams params{
            {"api", "SYNO.Core.System.Utilization"}, {"version", "1"}, {"method", "get"}};
        DsmResult reply = co_await dsm_get(session, "entry.cgi", std::move(params));
        auto answer = judge_admin_probe(reply);
        if (answer != AdminAnswer::unclear)
            co_return answer == AdminAnswer::administrator;
    }
    co_return false;
}

// Any failure here just leaves members empty: the login has already succeeded and is not undone
// because the NAS did not describe itself.
DsmIdentity read_identity(const DsmResult& info) {
    DsmIdentity identity;
    if (!info || !reply_succeeded(*info))
        return identity;
    const auto* data = member(*info, "data");
    if (data == nullptr)
        return identity;
    identity.model = text_member(*data, "model");
    identity.dsm_version = text_member(*data, "version_string");
    // version_string is preferred; only without it is the text put together, so a version of "7.2"
    // becomes "DSM 7.2".
    if (!identity.dsm_version) {
        if (auto version = text_member(*data, "version"))
            identity.dsm_version = "DSM " + *version;
    }
    identity.serial = text_member(*data, "serial");
    identity.hostname = text_member(*data, "hostname");
    return identity;
}

// Counts this run's logins: each install of a session gets a number of its own.
std::atomic<std::uint64_t> login_generation{0};

// The session is installed first; the proxy target is then copied from whatever session is in
// the slot, so that with two logins racing the target follows the last install.
asio::awaitable<void> install_session(const LoginSlots& slots, NasSession session) {
    {
        // The inner block gives the first lock back before the second is asked for; held on, it
        // would make this coroutine wait for itself.
        auto slot = co_await slots.session->lock();
        *slot = std::move(session);
    }
    auto slot = co_await slots.session->lock();
    // Another task may have emptied the slot between the two locks; the proxy target then stays as
    // it is.
    if (!*slot)
        co_return;
    const NasSession& current = **slot;
    // The counter is raised before it is read, so the first install gets generation 1.
    ProxyTarget target{current.host,
                       current.port,
                       current.use_https,
                       current.sid.value_or(""),
                       current.cert_fingerprint,
                       current.syno_token,
                       ++login_generation,
                       current.client};
    // The session lock is still held here, so no other install can come between copying the
    // session and writing the target. Code that holds both locks must take them in this same
    // order, or two tasks could block each other.
    auto proxy = co_await slots.proxy_target->lock();
    *proxy = std::move(target);
}

// Only resolving a QuickConnect ID can give an error; everything else goes to the parser, which
// accepts any text.
asio::awaitable<Result<NasEndpoint>> find_endpoint(std::string_view trimmed) {
    if (!is_quickconnect_id(trimmed))
        co_return parse_nas_address(trimmed);
    std::string id = normalize_quickconnect_id(trimmed);
    auto resolved = co_await resolve_quickconnect(std::move(id));
    if (!resolved)
        co_return Error{"QuickConnect resolution failed: " + resolved.error()};
    co_return NasEndpoint{resolved->host, resolved->port, resolved->use_https};
}

} // namespace

LoginLimits default_login_limits() {
    return LoginLimits{session_client_options(), std::chrono::seconds(10)};
}

namespace {

// The working session and what its login gave; the session is the call's own until installed.
struct LoginAttempt {
    NasSession session;
    DsmExchange exchange;
    // Set once a FileStation login has replaced the refused Core one; log_in then skips the
    // administrator probe.
    bool fell_back = false;
};

asio::awaitable<LoginAttempt> attempt_login(NasEndpoint& endpoint, bool explicit_scheme,
                                            const LoginCredentials& credentials,
                                            const LoginLimits& limits) {
    // The exchange starts as a placeholder error, since the login needs the session to exist
    // first; the next statement overwrites it before anything reads it.
    LoginAttempt attempt{
        new_session(endpoint.host, endpoint.port, endpoint.use_https, limits.session_client),
        DsmExchange{DsmResult(Error{""}), std::nullopt}};
    attempt.exchange = co_await login_core(attempt.session, credentials);
    if (co_await should_retry_over_http(attempt.exchange, endpoint, explicit_scheme, limits)) {
        // Changed in the caller's endpoint, because the fallback below, the answer to the user and
        // the choice whether to report a pin all read the scheme from it. The session is built
        // anew to match.
        endpoint.use_https = false;
        attempt.session = new_session(endpoint.host, endpoint.port, false, limits.session_client);
        attempt.exchange = co_await login_core(attempt.session, credentials);
    }
    // Only 402 leads on to another kind of session. A wrong password (400), for example, returns
    // at once, without a second login that would fail the same way.
    if (!refused_with(attempt.exchange, 402))
        co_return attempt;

    write_console_line("[Orvane] Core session denied (402), trying FileStation fallback...");
    auto fallback_session =
        new_session(endpoint.host, endpoint.port, endpoint.use_https, limits.session_client);
    constexpr std::string_view file_station = "FileStation";
    constexpr std::string_view file_station_version = "3";
    auto fallback =
        co_await dsm_login(fallback_session, file_station, file_station_version, credentials);
    // Only an accepted fallback replaces the attempt. If it fails in any way, the Core exchange
    // stays and the user gets the answer for its 402.
    if (fallback.result && reply_succeeded(*fallback.result)) {
        attempt.session = std::move(fallback_session);
        attempt.exchange = std::move(fallback);
        attempt.fell_back = true;
    }
    co_return attempt;
}

LoginResponse accepted_login(const NasEndpoint& endpoint, DsmIdentity identity, bool is_admin,
                             const DsmReply& reply) {
    LoginResponse response;
    response.success = true;
    response.host = endpoint.host;
    response.port = endpoint.port;
    response.use_https = endpoint.use_https;
    response.model = std::move(identity.model);
    response.dsm_version = std::move(identity.dsm_version);
    response.serial = std::move(identity.serial);
    response.hostname = std::move(identity.hostname);
    response.is_admin = is_admin;
    response.did = handed_out_device_token(reply);
    return response;
}

// Nothing but the handshake reached the NAS: the user decides on the certificate before the
// password is sent.
LoginResponse untrusted_certificate(const LoginRequest& request, std::string fingerprint) {
    // A pin in the request means the user trusted another certificate before, so the text speaks
    // of a change; without one this is a first meeting.
    auto response = failed_login(
        std::string(request.cert_fingerprint ? certificate_changed : certificate_not_trusted));
    response.cert_fingerprint = std::move(fingerprint);
    return response;
}

} // namespace

asio::awaitable<LoginResponse> log_in(LoginSlots slots, LoginRequest request, LoginLimits limits) {
    std::string trimmed(trim_white_space(request.address));
    auto found = co_await find_endpoint(trimmed);
    if (!found)
        co_return failed_login(found.error());
    NasEndpoint endpoint = std::move(found).value();
    LoginCredentials credentials{request.username, request.password, request.otp_code,
                                 request.device_id};
    // Judged by the typed text, since the endpoint no longer shows whether https was written or
    // assumed.
    bool explicit_scheme = names_scheme_explicitly(trimmed);
    // Must come before attempt_login, which builds every session of this login from these options.
    // The limits are this call's own copy, so the pin does not reach other logins.
    if (request.cert_fingerprint)
        limits.session_client.pinned_certificate =
            normalized_fingerprint(*request.cert_fingerprint);
    auto attempt = co_await attempt_login(endpoint, explicit_scheme, credentials, limits);
    // Comes before the test for a missing reply, so that the user gets the fingerprint to decide
    // on instead of a general transport error.
    if (attempt.exchange.refused_certificate)
        co_return untrusted_certificate(request, *attempt.exchange.refused_certificate);
    if (!attempt.exchange.result)
        co_return failed_login(attempt.exchange.result.error());
    DsmReply reply = *attempt.exchange.result;
    if (!reply_succeeded(reply))
        co_return refused_login(reply);

    // The FileStation session may not ask the utilization, and without a sid there is nothing
    // to ask with.
    bool is_admin = false;
    if (!attempt.fell_back && attempt.session.sid)
        is_admin = co_await probe_administrator(attempt.session);
    DsmResult info = co_await get_dsm_info(attempt.session);
    auto identity = read_identity(info);
    // Read before the session is moved away below. Over http no certificate was checked, so none
    // is reported even when the request carried a pin.
    auto pinned = endpoint.use_https ? attempt.session.cert_fingerprint : std::nullopt;
    co_await install_session(slots, std::move(attempt.session));
    auto response = accepted_login(endpoint, std::move(identity), is_admin, reply);
    response.cert_fingerprint = std::move(pinned);
    co_return response;
}

asio::awaitable<CommandResult> nas_login(SessionSlot session, ProxyTargetSlot proxy_target,
                                         LoginRequest request) {
    LoginLimits limits = default_login_limits();
    LoginSlots slots{std::move(session), std::move(proxy_target)};
    // A failed login also comes back as a command value, with success false and its text in the
    // JSON, not as a command error.
    LoginResponse response = co_await log_in(std::move(slots), std::move(request), limits);
    co_return CommandValue(to_json(response));
}

} // namespace orvane
