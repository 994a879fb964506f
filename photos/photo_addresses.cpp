/*
 * Builds the web addresses of a thumbnail and of a download from the session's host, port, scheme
 * and id. The host is checked and normalised first, then scheme, port and entry path are put
 * around it, and last the query pairs are form-encoded and appended in the order given, with the
 * session id at the end if there is one. A host that cannot be used ends the work, and its error
 * is handed back unchanged through each step.
 */
#include "photos/photo_addresses.hpp"

#include "connection/dsm/form_encoding.hpp"
#include "photos/photo_requests.hpp"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unicode/uidna.h>
#include <utility>

namespace orvane {

namespace {

Error invalid_url(std::string_view reason) {
    return Error{"invalid URL: " + std::string(reason)};
}

bool is_ascii(std::string_view text) {
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as ASCII.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The URL Standard's forbidden domain code points among ASCII.
bool is_forbidden_in_domain(unsigned char c) {
    // The first test covers the control characters and the space, the second the delete character.
    // The percent sign is in the list, so a percent-encoded host is refused, not decoded.
    return c <= 0x20 || c == 0x7F ||
           std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
}

// An international or mixed-case name in the form a URL parser gives it (UTS #46 processing).
Result<std::string> ascii_domain(std::string_view host) {
    // ICU calls return at once when the status already holds a failure, so it must start out
    // clear.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UIDNA, decltype(&uidna_close)> idna(
        uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII, &status), &uidna_close);
    if (U_FAILURE(status))
        return invalid_url("international names are not available");
    // Room for the name to grow: a host of 10 bytes gets 104. ICU reports a buffer that is too
    // small as a failure, so a longer result is refused below and not cut short.
    std::string ascii(host.size() * 4 + 64, '\0');
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    auto length =
        uidna_nameToASCII_UTF8(idna.get(), host.data(), static_cast<int32_t>(host.size()),
                               ascii.data(), static_cast<int32_t>(ascii.size()), &info, &status);
    // Both are needed: the status tells whether the call worked, while a name that breaks the
    // rules is reported in info.errors alone.
    if (U_FAILURE(status) || info.errors != 0)
        return invalid_url("invalid international domain name");
    ascii.resize(static_cast<std::size_t>(length));
    return ascii;
}

Result<std::string> url_host(std::string_view host) {
    if (host.empty())
        return invalid_url("empty host");
    bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    // A colon outside brackets is also read as IPv6, so "nas:5000" fails on its letters n and s;
    // the port belongs in session.port. "[FE80::1]" and "FE80::1" both become "[fe80::1]".
    if (bracketed || host.find(':') != std::string_view::npos) {
        auto address = bracketed ? host.substr(1, host.size() - 2) : host;
        // Empty brackets are refused, and so is a zone suffix such as %eth0, since only hex
        // digits, colons and dots may pass.
        if (address.empty() || !std::all_of(address.begin(), address.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
            }))
            return invalid_url("invalid IPv6 address");
        std::string lower(address);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return "[" + lower + "]";
    }
    auto domain = is_ascii(host) ? Result<std::string>(std::string(host)) : ascii_domain(host);
    if (!domain)
        return domain;
    std::string lower = std::move(domain).value();
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Checked after the conversion, because the mapping can turn a character outside ASCII, such
    // as a full-width slash, into a forbidden ASCII one.
    if (std::any_of(lower.begin(), lower.end(),
                    [](char c) { return is_forbidden_in_domain(static_cast<unsigned char>(c)); }))
        return invalid_url("invalid domain character");
    return lower;
}

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

Result<std::string> entry_address_with(const NasSession& session, const QueryPairs& pairs) {
    auto base = photo_entry_address(session);
    if (!base)
        return base;
    std::string address = std::move(base).value();
    // The first pair is joined with a question mark; append then switches to an ampersand for the
    // rest.
    char separator = '?';
    auto append = [&](const std::string& key, const std::string& value) {
        address += separator;
        address += url_form_encode(key) + "=" + url_form_encode(value);
        separator = '&';
    };
    for (const auto& [key, value] : pairs)
        append(key, value);
    if (session.sid)
        append("_sid", *session.sid);
    return address;
}

} // namespace

std::string normalize_thumbnail_size(const std::optional<std::string>& size) {
    if (size && (*size == "sm" || *size == "m" || *size == "xl"))
        return *size;
    return "m";
}

Result<std::string> photo_entry_address(const NasSession& session) {
    auto host = url_host(session.host);
    if (!host)
        return host;
    std::string scheme = session.use_https ? "https" : "http";
    std::uint16_t default_port = session.use_https ? 443 : 80;
    std::string address = scheme + "://" + std::move(host).value();
    if (session.port != default_port)
        address += ":" + std::to_string(session.port);
    return address + "/webapi/entry.cgi";
}

Result<std::string> build_photo_thumbnail_url(const NasSession& session,
                                              const ThumbnailAddress& thumbnail) {
    // The size goes out as it stands, so the caller has to normalise it first.
    QueryPairs pairs{{"api", thumbnail.shared ? "SYNO.FotoTeam.Thumbnail" : "SYNO.Foto.Thumbnail"},
                     {"version", "2"},
                     {"method", "get"},
                     {"id", std::to_string(thumbnail.id)},
                     {"cache_key", thumbnail.cache_key},
                     {"size", thumbnail.size},
                     {"type", "unit"}};
    // Presence decides, not content: an empty passphrase is still sent.
    if (thumbnail.passphrase)
        pairs.emplace_back("passphrase", *thumbnail.passphrase);
    return entry_address_with(session, pairs);
}

Result<std::string> build_photo_download_url(const NasSession& session,
                                             const std::vector<std::int64_t>& ids, bool shared,
                                             const std::optional<std::string>& passphrase) {
    // All ids share the single unit_id parameter, in the NAS's array form; an empty list is not
    // caught here.
    QueryPairs pairs{{"api", shared ? "SYNO.FotoTeam.Download" : "SYNO.Foto.Download"},
                     {"version", "2"},
                     {"method", "download"},
                     {"unit_id", format_id_array(ids)}};
    if (passphrase)
        pairs.emplace_back("passphrase", *passphrase);
    return entry_address_with(session, pairs);
}

} // namespace orvane
