/*
 * Asks one address over HTTP or HTTPS whether a NAS answers there and turns the answers into a
 * DiscoveredDevice. probe_lan_host sends the API query first and goes on to the information page
 * only when the query's reply is recognised, so another kind of web server costs one request. Both
 * requests go through fetch, which turns a failed request into an empty optional.
 * http_prober_factory wraps this as the prober the scan calls, with one HttpClient shared by its
 * probes.
 */
#include "connection/discovery/discovery_probe.hpp"

#include "connection/discovery/discovery_info.hpp"
#include "core/base/utf8.hpp"

#include <exception>
#include <variant>

namespace orvane {
namespace {

constexpr const char* api_query_path =
    "/webapi/query.cgi?api=SYNO.API.Info&version=1&method=query&query=SYNO.API.Auth";
constexpr const char* information_path = "/webman/info.cgi";

// Both pages are a few hundred bytes; a scan meets whatever listens on the network.
constexpr std::size_t max_page_bytes = 1024 * 1024;

const char* scheme_text(ProbeScheme scheme) {
    return scheme == ProbeScheme::https ? "https" : "http";
}

// Gives the reply whatever its status, since the two callers treat the status differently. An
// outcome other than HttpReply becomes an empty optional, so the reason for the failure is dropped
// here.
boost::asio::awaitable<std::optional<HttpReply>> fetch(HttpClient& client, std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    request.max_body_bytes = max_page_bytes;
    HttpOutcome outcome = co_await client.send(std::move(request));
    if (auto* reply = std::get_if<HttpReply>(&outcome)) {
        // Text from the page can end up in the device's name or model, and nlohmann's dump throws
        // on invalid UTF-8 by default.
        reply->body = replace_invalid_utf8(std::move(reply->body));
        co_return std::move(*reply);
    }
    co_return std::nullopt;
}

// Plain substring tests: the reply is not read as JSON.
bool answers_like_a_nas(const HttpReply& reply) {
    bool success_status = reply.status >= 200 && reply.status <= 299;
    return success_status && reply.body.find("\"success\"") != std::string::npos &&
           reply.body.find("SYNO.API.Auth") != std::string::npos;
}

} // namespace

HttpClientOptions scan_client_options(ScanTimeouts timeouts) {
    HttpClientOptions options;
    options.connect_timeout = timeouts.connect;
    options.total_timeout = timeouts.total;
    options.certificates = CertificateCheck::accept_any;
    return options;
}

boost::asio::awaitable<std::optional<DiscoveredDevice>>
probe_lan_host(ProbeTarget target, std::shared_ptr<HttpClient> client) {
    std::string protocol = scheme_text(target.scheme);
    std::string base = protocol + "://" + target.host + ":" + std::to_string(target.port);

    auto query = co_await fetch(*client, base + api_query_path);
    if (!query || !answers_like_a_nas(*query)) {
        co_return std::nullopt;
    }
    // The page's status does not matter: some systems serve it with an error status.
    auto information = co_await fetch(*client, base + information_path);
    // Stays empty when the page could not be fetched. The device is still reported, described from
    // its host alone.
    std::optional<std::string> info_text;
    if (information) {
        info_text = std::move(information->body);
    }

    DeviceDescription description = describe_device(info_text, target.host);
    co_return DiscoveredDevice{target.host,
                               target.port,
                               std::move(protocol),
                               std::move(base),
                               std::move(description.name),
                               std::move(description.model),
                               std::move(description.dsm_version)};
}

LanProberFactory http_prober_factory(ScanTimeouts timeouts) {
    // The client is built when the factory is called, not here, and an exception from building it
    // becomes a failed Result.
    return [timeouts]() -> Result<LanProber> {
        std::shared_ptr<HttpClient> client;
        try {
            client = std::make_shared<HttpClient>(scan_client_options(timeouts));
        } catch (const std::exception& error) {
            return fail(error.what());
        }
        return LanProber(
            [client](ProbeTarget target) { return probe_lan_host(std::move(target), client); });
    };
}

} // namespace orvane
