/*
 * Makes a throwaway P-256 key with a self-signed certificate, both as PEM text, and computes the
 * SHA-256 fingerprint of a PEM certificate. OpenSSL objects are held by owning wrappers, so early
 * returns release them. Failures come back as a Result with a message.
 */
#include "tests/fake_dsm/fake_dsm.hpp"
#include "tests/support/test_certificates.hpp"

#include <cstdio>
#include <openssl/pem.h>

namespace orvane::fake_dsm {

namespace {

using test_support::add_extension;
using test_support::Bio;
using test_support::Cert;
using test_support::Key;
using test_support::pem_of;

// Each step runs only if those before it succeeded, so one false result stands for any failure.
bool fill_certificate(X509* cert, EVP_PKEY* key, const std::string& common_name,
                      const std::string& ip_address) {
    X509_NAME* name = X509_get_subject_name(cert);
    // The version field counts from zero, so 2 means X.509 v3, which the extensions need. Validity
    // starts a day back, so a clock slightly behind still accepts the certificate, and ends in 365
    // days.
    bool ok = test_support::set_random_serial(cert) && X509_set_version(cert, 2) &&
              X509_gmtime_adj(X509_getm_notBefore(cert), -24 * 3600) &&
              X509_gmtime_adj(X509_getm_notAfter(cert), 365L * 24 * 3600) &&
              X509_NAME_add_entry_by_txt(
                  name, "CN", MBSTRING_UTF8,
                  reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1, 0) &&
              X509_set_issuer_name(cert, name) && X509_set_pubkey(cert, key);
    // Clients match the host against these names rather than the CN, so the bind address and
    // localhost are both listed.
    ok = ok && add_extension(cert, cert, NID_subject_alt_name,
                             "DNS:" + common_name + ",DNS:localhost,IP:" + ip_address);
    ok = ok && add_extension(cert, cert, NID_basic_constraints, "critical,CA:FALSE");
    // Signing comes last because the signature covers all the fields set above. X509_sign returns
    // the signature's length, or 0 on failure.
    return ok && X509_sign(cert, key, EVP_sha256()) > 0;
}

} // namespace

Result<Certificate> generate_self_signed_certificate(const std::string& common_name,
                                                     const std::string& ip_address) {
    Key key(EVP_EC_gen("P-256"));
    Cert cert(X509_new());
    if (!key || !cert || !fill_certificate(cert.get(), key.get(), common_name, ip_address))
        return fail("certificate: cannot build a self-signed certificate");
    Certificate certificate{pem_of(cert.get()), pem_of(key.get())};
    if (certificate.certificate_pem.empty() || certificate.private_key_pem.empty())
        return fail("certificate: cannot write PEM");
    return certificate;
}

Result<std::string> certificate_sha256_fingerprint(const std::string& certificate_pem) {
    // The buffer is read in place, not copied, so the PEM text must outlive `bio`.
    Bio bio(BIO_new_mem_buf(certificate_pem.data(), static_cast<int>(certificate_pem.size())));
    Cert cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!cert || !X509_digest(cert.get(), EVP_sha256(), digest, &length))
        return fail("certificate: not a PEM certificate");
    std::string text;
    char hex[4];
    for (unsigned int i = 0; i < length; ++i) {
        // The first byte has no colon: bytes 0x0A and 0xFF give "0A:FF". A colon, two digits and
        // the terminator fill `hex` exactly.
        std::snprintf(hex, sizeof hex, i ? ":%02X" : "%02X", digest[i]);
        text += hex;
    }
    return text;
}

} // namespace orvane::fake_dsm
