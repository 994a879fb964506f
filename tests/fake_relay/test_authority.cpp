#include "tests/fake_relay/test_authority.hpp"

#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace orvane::fake_relay {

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

bool add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(cert, extension.get(), -1) == 1;
}

bool set_random_serial(X509* cert) {
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1)
        return false;
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    bool ok = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert));
    BN_free(number);
    return ok;
}

bool fill_body(X509* cert, EVP_PKEY* key, const char* common_name) {
    X509_NAME* name = X509_get_subject_name(cert);
    return set_random_serial(cert) && X509_set_version(cert, 2) &&
           X509_gmtime_adj(X509_getm_notBefore(cert), -3600) &&
           X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600) &&
           X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                                      0) &&
           X509_set_pubkey(cert, key);
}

bool fill_authority(X509* ca, EVP_PKEY* ca_key) {
    return fill_body(ca, ca_key, "Orvane Test Relay Authority") &&
           X509_set_issuer_name(ca, X509_get_subject_name(ca)) &&
           add_extension(ca, ca, NID_basic_constraints, "critical,CA:TRUE") &&
           add_extension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign") &&
           add_extension(ca, ca, NID_subject_key_identifier, "hash") &&
           X509_sign(ca, ca_key, EVP_sha256()) > 0;
}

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

std::string pem_of(X509* cert) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || !PEM_write_bio_X509(bio.get(), cert))
        return {};
    return bio_text(bio.get());
}

std::string pem_of(EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || !PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr))
        return {};
    return bio_text(bio.get());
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
