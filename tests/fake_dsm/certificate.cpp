#include "tests/fake_dsm/fake_dsm.hpp"

#include <cstdio>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace orvane::fake_dsm {

namespace {

template <class T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

std::string bio_text(BIO* bio) {
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

bool add_extension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    return extension && X509_add_ext(cert, extension.get(), -1) == 1;
}

bool fill_certificate(X509* cert, EVP_PKEY* key, const std::string& common_name,
                      const std::string& ip_address) {
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    bool ok = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert));
    BN_free(number);
    X509_NAME* name = X509_get_subject_name(cert);
    ok = ok && X509_set_version(cert, 2) &&
         X509_gmtime_adj(X509_getm_notBefore(cert), -24 * 3600) &&
         X509_gmtime_adj(X509_getm_notAfter(cert), 365L * 24 * 3600) &&
         X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(common_name.c_str()), -1,
                                    -1, 0) &&
         X509_set_issuer_name(cert, name) && X509_set_pubkey(cert, key);
    ok = ok && add_extension(cert, NID_subject_alt_name,
                             "DNS:" + common_name + ",DNS:localhost,IP:" + ip_address);
    ok = ok && add_extension(cert, NID_basic_constraints, "critical,CA:FALSE");
    return ok && X509_sign(cert, key, EVP_sha256()) > 0;
}

} // namespace

Result<Certificate> generate_self_signed_certificate(const std::string& common_name,
                                                     const std::string& ip_address) {
    Key key(EVP_EC_gen("P-256"));
    Cert cert(X509_new());
    if (!key || !cert || !fill_certificate(cert.get(), key.get(), common_name, ip_address))
        return fail("certificate: cannot build a self-signed certificate");
    Bio cert_bio(BIO_new(BIO_s_mem()));
    Bio key_bio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509(cert_bio.get(), cert.get()) ||
        !PEM_write_bio_PrivateKey(key_bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
        return fail("certificate: cannot write PEM");
    return Certificate{bio_text(cert_bio.get()), bio_text(key_bio.get())};
}

Result<std::string> certificate_sha256_fingerprint(const std::string& certificate_pem) {
    Bio bio(BIO_new_mem_buf(certificate_pem.data(), static_cast<int>(certificate_pem.size())));
    Cert cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!cert || !X509_digest(cert.get(), EVP_sha256(), digest, &length))
        return fail("certificate: not a PEM certificate");
    std::string text;
    char hex[4];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, i ? ":%02X" : "%02X", digest[i]);
        text += hex;
    }
    return text;
}

} // namespace orvane::fake_dsm
