#include "connection/http/certificate_trust.hpp"

#include <array>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace orvane {

namespace {

constexpr std::size_t sha256_size = 32;

struct OpenSslFree {
    void operator()(void* memory) const { OPENSSL_free(memory); }
};

// "AB:CD:...", the form in which fingerprints are shown and saved.
std::optional<std::string> colon_hex(const unsigned char* bytes, std::size_t size) {
    std::unique_ptr<char, OpenSslFree> text(OPENSSL_buf2hexstr(bytes, static_cast<long>(size)));
    if (!text)
        return std::nullopt;
    return std::string(text.get());
}

std::optional<std::string> fingerprint_of(X509* certificate) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (certificate == nullptr || X509_digest(certificate, EVP_sha256(), digest.data(), &size) != 1)
        return std::nullopt;
    return colon_hex(digest.data(), size);
}

void expect_host(X509_STORE_CTX* store, const std::string& host) {
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(store);
    if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1)
        return;
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
}

// The pin is looked at first: a NAS's self-signed certificate would fail the chain check.
int check_peer(X509_STORE_CTX* store, void* argument) {
    auto& trust = *static_cast<CertificateTrust*>(argument);
    auto fingerprint = fingerprint_of(X509_STORE_CTX_get0_cert(store));
    if (fingerprint && trust.pin && normalized_fingerprint(*trust.pin) == fingerprint)
        return 1;
    expect_host(store, trust.host);
    if (X509_verify_cert(store) == 1)
        return 1;
    trust.refused_fingerprint = fingerprint;
    return 0;
}

} // namespace

std::optional<std::string> normalized_fingerprint(std::string_view text) {
    std::array<unsigned char, sha256_size> bytes{};
    std::size_t length = 0;
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    // A colon is allowed only between the two-digit groups of bytes. A refused text leaves
    // nothing on the thread's OpenSSL error queue, which the handshakes there read.
    std::string digits(text);
    ERR_set_mark();
    bool read =
        OPENSSL_hexstr2buf_ex(bytes.data(), bytes.size(), &length, digits.c_str(), ':') == 1;
    ERR_pop_to_mark();
    if (!read || length != sha256_size)
        return std::nullopt;
    return colon_hex(bytes.data(), bytes.size());
}

void install_certificate_trust(void* ssl_context, CertificateTrust& trust) {
    auto* context = static_cast<SSL_CTX*>(ssl_context);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_cert_verify_callback(context, &check_peer, &trust);
}

} // namespace orvane
