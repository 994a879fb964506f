/*
 * Turns an incoming request into its log record. Secret parameters and headers are replaced by a
 * fixed marker, while their SHA-256 digests go into one map shared by query, form and headers, so
 * a value can be compared later without being stored beside its name.
 */
#include "tests/fake_dsm/log_entry.hpp"

#include "tests/fake_dsm/params.hpp"

namespace orvane::fake_dsm {

namespace {

constexpr const char* redacted = "<secret>";

ParamMap redact_params(const ParamMap& params, std::map<std::string, std::string>& digests) {
    ParamMap out;
    for (const auto& [key, value] : params) {
        if (is_secret_param(key)) {
            // Query and form use the same digest key, so a secret sent in both keeps the form's
            // digest, which is written last.
            digests["param:" + key] = sha256_hex(value);
            // A JSON-quoted secret matches its bare text too.
            auto bare = unquote_json_text(value);
            if (bare != value)
                digests["param:" + key + ":bare"] = sha256_hex(bare);
            out[key] = redacted;
        } else {
            out[key] = value;
        }
    }
    return out;
}

std::string encode_form(const ParamMap& params) {
    std::string body;
    for (const auto& [key, value] : params) {
        if (!body.empty())
            body += '&';
        // The marker goes in unencoded so that it stays readable in the body.
        body += form_encode(key) + '=' + (value == redacted ? value : form_encode(value));
    }
    return body;
}

} // namespace

LoggedRequest to_log_entry(const IncomingRequest& request, std::uint64_t sequence) {
    LoggedRequest entry;
    entry.sequence = sequence;
    entry.connection_id = request.connection_id;
    entry.listener = request.listener;
    entry.peer_address = request.peer_address;
    entry.method = request.method;
    entry.path = request.path;
    entry.query = redact_params(request.query, entry.secret_digests);
    entry.form = redact_params(request.form, entry.secret_digests);
    for (const auto& [name, value] : request.headers) {
        if (is_secret_header(name)) {
            entry.secret_digests["header:" + name] = sha256_hex(value);
            entry.headers[name] = redacted;
        } else {
            entry.headers[name] = value;
        }
    }
    // A form body is rebuilt from the redacted parameters, since the raw text would still show the
    // secrets; its pairs come out in key order, not as sent.
    bool form_body = !request.form.empty();
    entry.body = form_body ? encode_form(entry.form) : request.body;
    return entry;
}

} // namespace orvane::fake_dsm
