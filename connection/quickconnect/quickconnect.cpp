/*
 * Resolves a QuickConnect ID by working through what the relay knows about it. The global host is
 * asked first and may pass the question on to regional hosts; the server information that comes
 * back decides whether a tunnel is requested as well. Both feed the list of candidate endpoints,
 * which are then probed for proof of being the NAS, with a host name picked unproven when no probe
 * succeeds. The stages run one after another because later ones read what earlier ones found.
 */
#include "connection/quickconnect/quickconnect.hpp"

#include "connection/http/http_client.hpp"
#include "connection/quickconnect/quickconnect_answers.hpp"
#include "connection/quickconnect/quickconnect_candidates.hpp"
#include "connection/quickconnect/quickconnect_probe.hpp"
#include "core/base/json_nesting.hpp"
#include "core/base/settings.hpp"

#include <boost/asio/use_awaitable.hpp>
#include <nlohmann/json.hpp>
#include <variant>

namespace orvane {

namespace asio = boost::asio;

namespace {

// The relay's answers are a few kilobytes.
constexpr std::size_t max_relay_reply_bytes = 1024 * 1024;

using nlohmann::json;
using std::chrono::milliseconds;

// Picks the wording of the error from the global host: `request` stands for a failure of the HTTP
// client, `parse` for a reply that arrived but could not be used as JSON. The regional and tunnel
// queries treat both alike.
enum class RelayFailure { request, parse };

struct RelayError {
    RelayFailure kind;
    std::string description;
};

using RelayAnswer = std::variant<json, RelayError>;

// One request on a client of its own. The relay's certificate is verified; the HTTP status
// does not matter, only whether the body is JSON.
asio::awaitable<RelayAnswer> post_to_relay(const std::string& host, const json& requests,
                                           milliseconds timeout,
                                           const QuickConnectOptions& options) {
    // The arguments are held by reference, so a call has to be awaited in the expression that
    // builds them; started and left to run, it would outlive temporaries such as the request JSON.
    HttpClientOptions client_options;
    client_options.total_timeout = timeout;
    client_options.certificates = CertificateCheck::verify;
    client_options.ca_bundle = options.relay_ca_bundle;
    HttpClient client(std::move(client_options));

    HttpRequest request;
    request.method = HttpMethod::post;
    request.url = "https://" + host + "/Serv.php";
    // The ID is the user's text; bytes that are no UTF-8 must not stop the request.
    request.body = requests.dump(-1, ' ', false, json::error_handler_t::replace);
    request.headers.push_back({"Content-Type", "application/json"});
    request.max_body_bytes = max_relay_reply_bytes;
    auto outcome = co_await client.send(std::move(request));
    if (auto* failure = std::get_if<HttpFailure>(&outcome))
        co_return RelayError{RelayFailure::request, failure->description};
    const auto& body = std::get<HttpReply>(outcome).body;
    // Checked on the raw text, before a tree is built from it.
    if (nests_deeper_than(body))
        co_return RelayError{RelayFailure::parse, "the reply is nested too deeply"};
    // With exceptions turned off, bad text comes back as a discarded value instead of a throw that
    // would leave the coroutine.
    auto answer = json::parse(body, nullptr, false);
    if (answer.is_discarded())
        co_return RelayError{RelayFailure::parse, "the reply is not JSON"};
    co_return answer;
}

// Asks the hosts in turn and takes the first usable answer; a failed request, bad JSON or a
// refusal just moves on to the next. The timeouts add up: with the default 10 seconds, three
// silent hosts cost 30.
asio::awaitable<Result<json>> query_regional_sites(const json& sites, const std::string& id,
                                                   const QuickConnectOptions& options) {
    for (const auto& host : regional_hosts(sites)) {
        auto answer = co_await post_to_relay(host, build_quickconnect_requests(id),
                                             options.limits.server_info_timeout, options);
        if (auto* body = std::get_if<json>(&answer)) {
            if (auto info = read_regional_answer(*body))
                co_return std::move(*info);
        }
    }
    co_return Error{"QuickConnect: all regional servers failed"};
}

asio::awaitable<Result<json>> fetch_server_info(const std::string& id,
                                                const QuickConnectOptions& options) {
    auto answer = co_await post_to_relay(options.global_host, build_quickconnect_requests(id),
                                         options.limits.server_info_timeout, options);
    if (auto* error = std::get_if<RelayError>(&answer)) {
        if (error->kind == RelayFailure::request)
            co_return Error{"QuickConnect request failed: " + error->description};
        co_return Error{"QuickConnect parse error: " + error->description};
    }
    auto outcome = read_global_answer(std::get<json>(answer));
    // `regional` points into `outcome`, which stays alive in this coroutine's frame until the
    // regional queries are done.
    if (auto* regional = std::get_if<RegionalSites>(&outcome))
        co_return co_await query_regional_sites(regional->sites, id, options);
    if (auto* error = std::get_if<Error>(&outcome))
        co_return std::move(*error);
    co_return std::move(std::get<json>(outcome));
}

// A tunnel that cannot be had adds no candidate and ends nothing.
asio::awaitable<std::optional<QuickConnectCandidate>>
request_tunnel(const std::string& id, const json& info, const QuickConnectOptions& options) {
    auto answer =
        co_await post_to_relay(tunnel_control_host(info, options.control_host),
                               build_tunnel_request(id), options.limits.tunnel_timeout, options);
    if (auto* body = std::get_if<json>(&answer))
        co_return tunnel_candidate(*body);
    co_return std::nullopt;
}

} // namespace

QuickConnectOptions quickconnect_options_from_settings() {
    QuickConnectOptions options;
    options.global_host = setting(Setting::quickconnect_global_host);
    options.control_host = setting(Setting::quickconnect_control_host);
    // An empty setting must leave the option at none, since none is what selects the system's
    // roots.
    if (const auto& bundle = setting(Setting::relay_ca_bundle); !bundle.empty())
        options.relay_ca_bundle = bundle;
    return options;
}

asio::awaitable<Result<QuickConnectEndpoint>> resolve_quickconnect(std::string id) {
    co_return co_await resolve_quickconnect(std::move(id), quickconnect_options_from_settings());
}

asio::awaitable<Result<QuickConnectEndpoint>> resolve_quickconnect(std::string id,
                                                                   QuickConnectOptions options) {
    auto info = co_await fetch_server_info(id, options);
    if (!info)
        co_return std::move(info).take_error();

    // Has to be settled before the candidates are collected, because the tunnel takes a fixed
    // place in their order.
    std::optional<QuickConnectCandidate> tunnel;
    if (needs_tunnel(*info))
        tunnel = co_await request_tunnel(id, *info, options);
    auto candidates = collect_candidates(*info, tunnel);
    if (candidates.empty())
        co_return Error{"QuickConnect: no endpoints found"};
    // Removing duplicates keeps the first of each, so a list that passed the check above cannot
    // become empty here.
    candidates = dedup_candidates(std::move(candidates));

    // Without a serverID no endpoint can prove to be the NAS, so no probe succeeds.
    std::string expected_ezid;
    if (auto server_id = relay_server_id(*info))
        expected_ezid = md5_hex(*server_id);
    auto proven = co_await probe_candidates(candidates, expected_ezid, options.limits);
    if (proven)
        co_return std::move(*proven);
    // Must stay behind the probes, as the endpoint it returns has proven nothing. The error below
    // is reached when all candidate hosts begin with a digit.
    if (auto guess = unprobed_choice(candidates))
        co_return std::move(*guess);
    co_return Error{"QuickConnect: none of the resolved endpoints are reachable"};
}

} // namespace orvane
