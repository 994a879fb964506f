/*
 * Picks the reply for a request by its path. For the NAS, API calls are handed to the dispatcher
 * with their parameters merged, links to shared photos go to the sharing page, and a few fixed
 * paths get small pages built from the scenario. The remaining functions imitate what a client may
 * meet instead: another device's web page, a failing proxy, text in place of JSON, or a reply cut
 * short.
 */
#include "tests/fake_dsm/routes.hpp"

#include "tests/fake_dsm/api_dispatch.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/photo_api.hpp"

#include <openssl/evp.h>

namespace orvane::fake_dsm {

namespace {

constexpr std::string_view webapi_prefix = "/webapi/";

// The scenario decides whether JSON is labelled as JSON or as plain text; the body is the same
// either way.
HttpReply json_reply(const Scenario& scenario, const nlohmann::json& value) {
    HttpReply reply;
    reply.content_type = scenario.text_plain_json() ? "text/plain; charset=\"UTF-8\""
                                                    : "application/json; charset=utf-8";
    reply.body = value.dump();
    return reply;
}

// Starts from the form and lets the query overwrite it, so a parameter sent in both places has the
// query's value, the same order LoggedRequest::param() uses.
ParamMap merged_params(const IncomingRequest& request) {
    ParamMap params = request.form;
    for (const auto& [key, value] : request.query)
        params[key] = value;
    return params;
}

HttpReply info_page(const Scenario& scenario) {
    const DsmInfo& info = scenario.dsm;
    // This format is one line of key=value pairs joined by "&", and it carries the version as
    // separate numbers; the JSON format below has a single version string, the model and the
    // serial.
    if (scenario.info_page == InfoPageFormat::key_value) {
        HttpReply reply;
        reply.content_type = "text/plain; charset=\"UTF-8\"";
        reply.body = "hostname=" + info.hostname + "&unique=" + info.unique +
                     "&major=" + std::to_string(info.major) +
                     "&minor=" + std::to_string(info.minor) + "&build=" + info.build + "\n";
        return reply;
    }
    return json_reply(scenario, {{"success", true},
                                 {"data",
                                  {{"hostname", info.hostname},
                                   {"model", info.model},
                                   {"serial", info.serial},
                                   {"version", info.version_string}}}});
}

// Gives 32 lower-case digits, the high half of each byte first: 0x3f becomes "3" and then "f".
std::string md5_hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0f]);
    }
    return out;
}

// What a QuickConnect client asks to learn that an address is the NAS of its ID.
HttpReply pingpong_page(const Scenario& scenario) {
    return json_reply(scenario, {{"boot_done", true},
                                 {"disk_hibernation", false},
                                 {"ezid", md5_hex(scenario.dsm.server_id)},
                                 {"success", true}});
}

HttpReply login_page(const Scenario& scenario) {
    return html_reply(200, "<!DOCTYPE html><html><head><title>" + scenario.dsm.hostname +
                               " - Synology DiskStation</title></head><body>"
                               "<noscript>Please enable JavaScript.</noscript></body></html>\n");
}

} // namespace

HttpReply route_nas(DsmState& state, const IncomingRequest& request) {
    const auto& path = request.path;
    // Both ends of the path must match: "/webapi/entry.cgi" is dispatched as "entry.cgi", while a
    // path under /webapi/ without ".cgi" falls through to the 404 at the end.
    if (path.starts_with(webapi_prefix) && path.ends_with(".cgi")) {
        auto cgi = path.substr(webapi_prefix.size());
        auto answer = dispatch_api(state, request, cgi, merged_params(request));
        // A handler that built a complete reply has it passed on untouched; a JSON answer still
        // needs its content type and text.
        if (auto* bytes = std::get_if<HttpReply>(&answer))
            return std::move(*bytes);
        return json_reply(state.scenario(), std::get<nlohmann::json>(answer));
    }
    // All that follows the prefix is taken as the passphrase, so even a trailing slash makes the
    // lookup fail.
    if (path.starts_with(photo_sharing_prefix))
        return photo_sharing_page(state, path.substr(photo_sharing_prefix.size()));
    if (path == "/webman/info.cgi")
        return info_page(state.scenario());
    if (path == "/webman/pingpong.cgi")
        return pingpong_page(state.scenario());
    if (path == "/" || path == "/index.html" || path == "/webman/index.cgi")
        return login_page(state.scenario());
    return html_reply(404, "<!DOCTYPE html><html><body><h1>404 Not Found</h1></body></html>\n");
}

// Acts as a router's web server that is not a NAS. The NAS paths give 404, but every other path
// answers 200, so a client cannot take a 200 alone as a sign of a NAS.
HttpReply route_plain_web(const IncomingRequest& request) {
    if (request.path.starts_with("/webapi/") || request.path.starts_with("/webman/"))
        return html_reply(404, "<!DOCTYPE html><html><body><h1>Not Found</h1></body></html>\n");
    return html_reply(200, "<!DOCTYPE html><html><head><title>Home Router</title></head>"
                           "<body><h1>Router configuration</h1><p>Please log in.</p>"
                           "</body></html>\n");
}

// An HTML error page as a reverse proxy sends it when the server behind it does not answer.
HttpReply bad_gateway_page() {
    return html_reply(502, "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
                           "<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>nginx"
                           "</center>\r\n</body>\r\n</html>\r\n");
}

// No error status is set here, so a client notices the problem only when it fails to parse the
// body.
HttpReply non_json_reply() {
    HttpReply reply;
    reply.content_type = "text/plain; charset=utf-8";
    reply.body = "Service temporarily unavailable, please try again later.\n";
    return reply;
}

// Keeps the first half of the body, rounded down, and leaves the rest of the reply as it was. The
// 16 characters of {"success":true} shrink to {"succes, which no longer parses.
HttpReply truncated(HttpReply reply) {
    reply.body.resize(reply.body.size() / 2);
    return reply;
}

} // namespace orvane::fake_dsm
