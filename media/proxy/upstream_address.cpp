/*
 * Builds the addresses for fetching from a NAS as plain strings, and the client options that go
 * with them. Each address starts from the target's scheme, host and port, adds the query of one
 * API call and ends with the session id. Nothing is sent here.
 */
#include "media/proxy/upstream_address.hpp"

#include "connection/http/http_client.hpp"
#include "core/base/percent_codec.hpp"

namespace orvane {

namespace {

std::string entry_address(const ProxyTarget& target) {
    return std::string(target.use_https ? "https" : "http") + "://" + target.host + ":" +
           std::to_string(target.port) + "/webapi/entry.cgi";
}

} // namespace

std::string stream_upstream_address(const ProxyTarget& target, const std::string& path) {
    return entry_address(target) +
           "?api=SYNO.FileStation.Download&version=2&method=download&path=" + percent_encode(path) +
           "&_sid=" + target.sid;
}

std::string thumb_upstream_address(const ProxyTarget& target, const std::string& path,
                                   const std::string& size) {
    return entry_address(target) +
           "?api=SYNO.FileStation.Thumb&version=2&method=get&path=" + percent_encode(path) +
           "&size=" + percent_encode(size) + "&_sid=" + target.sid;
}

std::string photo_thumb_upstream_address(const ProxyTarget& target,
                                         const PhotoThumbWanted& wanted) {
    // The id goes in unencoded, so it has to be decimal digits. The cache key, size and passphrase
    // are percent-encoded, so an "&" in one of them cannot start a new parameter.
    std::string address =
        entry_address(target) +
        "?api=" + (wanted.shared ? "SYNO.FotoTeam.Thumbnail" : "SYNO.Foto.Thumbnail") +
        "&version=2&method=get&id=" + wanted.id + "&cache_key=" + percent_encode(wanted.cache_key) +
        "&size=" + percent_encode(wanted.size) + "&type=unit";
    // With no passphrase the parameter is left out; a present but empty one still adds
    // "&passphrase=".
    if (wanted.passphrase)
        address += "&passphrase=" + percent_encode(*wanted.passphrase);
    return address + "&_sid=" + target.sid;
}

HttpClientOptions upstream_client_options(const ProxyTarget& target) {
    HttpClientOptions options;
    options.certificates = CertificateCheck::verify_or_pinned;
    options.pinned_certificate = target.cert_fingerprint;
    return options;
}

} // namespace orvane
