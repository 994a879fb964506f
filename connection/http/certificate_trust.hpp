#pragma once

// Trust on first use for a NAS's TLS certificate: a certificate is accepted when it verifies
// against the trusted authorities for the host, or when it is the one the user trusted before.

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct CertificateTrust {
    std::string host; // as in the address, without brackets around an IPv6 address
    std::optional<std::string> pin;
    // The fingerprint of the last certificate refused during a handshake.
    std::optional<std::string> refused_fingerprint;
};

// "AB:CD:..." of any fingerprint text written with or without colons, in either case; none
// when it is no SHA-256 fingerprint.
std::optional<std::string> normalized_fingerprint(std::string_view text);

// Makes every handshake on `ssl_context` (an OpenSSL SSL_CTX) decide by `trust`, which must
// outlive the connections made with it.
void install_certificate_trust(void* ssl_context, CertificateTrust& trust);

} // namespace orvane
