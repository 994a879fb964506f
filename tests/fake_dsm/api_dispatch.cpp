/*
 * Takes a request through lookup, authentication, the administrator check and finally its handler.
 * Each step before the handler returns either its result or a DSM error code, and the first code
 * ends the request as a failure envelope. A direct request goes through all steps; an element of a
 * compound request brings its session along and skips the cgi check and authentication.
 */
#include "tests/fake_dsm/api_dispatch.hpp"

#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/params.hpp"

#include <charconv>
#include <optional>
#include <variant>

namespace orvane::fake_dsm {

namespace {

std::optional<std::string> text_param(const ParamMap& params, const std::string& key) {
    auto it = params.find(key);
    if (it == params.end())
        return std::nullopt;
    return unquote_json_text(it->second);
}

std::optional<int> parse_version(const std::string& text) {
    int version = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    // The whole text must be a number: 7x stops before the end and 6.2 stops at the dot, so both
    // are refused, as is an empty text.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return version;
}

// The session the request's sid names, or the DSM error code that refuses it.
std::variant<Session*, int> authenticate(DsmState& state, const IncomingRequest& request,
                                         const ParamMap& params) {
    // The _sid parameter wins over the id cookie, which is read only when the parameter is absent.
    auto sid = text_param(params, "_sid");
    if (!sid)
        sid = request.cookie("id");
    Session* session = sid ? state.use_session(*sid) : nullptr;
    if (!session)
        return dsm_error::invalid_session;
    // Only a session that holds a token asks for one. The header comes before the parameter, and a
    // missing token compares unequal, so it gets the same code as a wrong one.
    if (session->syno_token) {
        auto token = request.header("x-syno-token");
        if (!token)
            token = text_param(params, "SynoToken");
        if (token != session->syno_token)
            return dsm_error::invalid_session;
    }
    return session;
}

struct Target {
    const ApiEntry* entry = nullptr;
    std::string api;
    std::string method;
    int version = 0;
};

// api, method and version of the request, checked against the table.
std::variant<Target, int> resolve(const DsmState& state, const ParamMap& params,
                                  const std::string* cgi) {
    auto api = text_param(params, "api");
    auto method = text_param(params, "method");
    auto version_text = text_param(params, "version");
    if (!api || !method || !version_text)
        return dsm_error::missing_parameter;
    const ApiEntry* entry = state.apis().find(*api);
    // A null cgi skips the path check. A known API on the wrong path gets the same answer as an
    // unknown one.
    if (!entry || (cgi && !entry->served_on(*cgi)))
        return dsm_error::no_such_api;
    auto version = parse_version(*version_text);
    if (!version || *version < entry->min_version || *version > entry->max_version)
        return dsm_error::version_not_supported;
    return Target{entry, *api, *method, *version};
}

ApiAnswer run(DsmState& state, const IncomingRequest& request, const ParamMap& params,
              const Target& target, Session* session) {
    // Without a session, or with an account the scenario does not know, the administrator check
    // fails too.
    if (target.entry->access == Access::admin) {
        const Account* account =
            session ? state.scenario().find_account(session->account) : nullptr;
        if (!account || !account->is_admin)
            return dsm_failure(dsm_error::no_permission);
    }
    ApiCall call{request, params, target.api, target.method, target.version, state, session};
    // An entry with a bytes handler uses it even if the other handler is set.
    if (target.entry->bytes_handler)
        return target.entry->bytes_handler(call);
    return target.entry->handler(call);
}

} // namespace

ApiAnswer dispatch_api(DsmState& state, const IncomingRequest& request, const std::string& cgi,
                       const ParamMap& params) {
    auto resolved = resolve(state, params, &cgi);
    if (auto* code = std::get_if<int>(&resolved))
        return dsm_failure(*code);
    const auto& target = std::get<Target>(resolved);
    // An open API gets a null session even when the request carries a valid sid, so its handler
    // must not rely on one.
    Session* session = nullptr;
    if (target.entry->access != Access::open) {
        auto authenticated = authenticate(state, request, params);
        if (auto* code = std::get_if<int>(&authenticated))
            return dsm_failure(*code);
        session = std::get<Session*>(authenticated);
    }
    return run(state, request, params, target, session);
}

nlohmann::json dispatch_in_session(DsmState& state, const IncomingRequest& request,
                                   const ParamMap& params, Session* session) {
    auto resolved = resolve(state, params, nullptr);
    if (auto* code = std::get_if<int>(&resolved))
        return dsm_failure(*code);
    const auto& target = std::get<Target>(resolved);
    // Refused before the handler runs, because std::get below throws when the answer holds bytes
    // instead of JSON.
    if (target.entry->bytes_handler)
        return dsm_failure(dsm_error::no_such_api);
    return std::get<nlohmann::json>(run(state, request, params, target, session));
}

} // namespace orvane::fake_dsm
