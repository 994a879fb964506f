/*
 * Issues short-lived P-256 certificates with OpenSSL: a self-signed authority, then a loopback
 * server certificate signed by it. A shared helper sets what both need, and each certificate then
 * gets its issuer, extensions and signature. The authority has to be complete first, because the
 * server certificate copies its name and refers to its key identifier. The results go back as PEM
 * text, without the authority's private key.
 */
#include "tests/fake_relay/test_authority.hpp"

#include "tests/support/test_certificates.hpp"

namespace orvane::fake_relay {

namespace {

using test_support::add_extension;
using test_support::Cert;
using test_support::Key;
using test_support::pem_of;

bool fill_body(X509* cert, EVP_PKEY* key, const char* common_name) {
    X509_NAME* name = X509_get_subject_name(cert);
    // The version field counts from zero, so 2 means X.509 v3, which extensions require. Validity
    // starts an hour in the past to tolerate small clock differences and ends 604800 seconds
    // (seven days) from now.
    return test_support::set_random_serial(cert) && X509_set_version(cert, 2) &&
           X509_gmtime_adj(X509_getm_notBefore(cert), -3600) &&
           X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600) &&
           X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                                      0) &&
           X509_set_pubkey(cert, key);
}

// Order matters: the issuer name is a copy of the subject, and "hash" derives the key identifier
// from the public key, so fill_body runs first. Signing comes last because the signature covers
// every other field.
bool fill_authority(X509* ca, EVP_PKEY* ca_key) {
    return fill_body(ca, ca_key, "Orvane Test Relay Authority") &&
           X509_set_issuer_name(ca, X509_get_subject_name(ca)) &&
           add_extension(ca, ca, NID_basic_constraints, "critical,CA:TRUE") &&
           add_extension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign") &&
           add_extension(ca, ca, NID_subject_key_identifier, "hash") &&
           X509_sign(ca, ca_key, EVP_sha256()) > 0;
}

// A client that connects by address is matched against the IP entry, not the DNS one. `key`
// supplies only the public half here; the signature is made with `ca_key`.
bool fill_server(X509* cert, EVP_PKEY* key, X509* ca, EVP_PKEY* ca_key) {
    return fill_body(cert, key, "127.0.0.1") &&
           X509_set_issuer_name(cert, X509_get_subject_name(ca)) &&
           add_extension(cert, ca, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
           add_extension(cert, ca, NID_basic_constraints, "critical,CA:FALSE") &&
           add_extension(cert, ca, NID_key_usage, "critical,digitalSignature") &&
           add_extension(cert, ca, NID_ext_key_usage, "serverAuth") &&
           add_extension(cert, ca, NID_authority_key_identifier, "keyid:always") &&
           X509_sign(cert, ca_key, EVP_sha256()) > 0;
}

} // namespace

Result<TestAuthority> make_test_authority() {
    Key ca_key(EVP_EC_gen("P-256"));
    Key server_key(EVP_EC_gen("P-256"));
    Cert ca(X509_new());
    Cert server(X509_new());
    if (!ca_key || !server_key || !ca || !server || !fill_authority(ca.get(), ca_key.get()) ||
        !fill_server(server.get(), server_key.get(), ca.get(), ca_key.get()))
        return fail("test authority: cannot issue the certificates");
    TestAuthority authority{pem_of(ca.get()), pem_of(server.get()), pem_of(server_key.get())};
    if (authority.ca_certificate_pem.empty() || authority.server_certificate_pem.empty() ||
        authority.server_key_pem.empty())
        return fail("test authority: cannot write PEM");
    return authority;
}

} // namespace orvane::fake_relay
