#pragma once

// The OpenSSL pieces that the fakes' run-time certificates are made of: owning handles, a random
// serial, extensions and PEM text.

#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <string>

namespace orvane::test_support {

template <class T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// Positive and 128 bits long, so that no two certificates of one run share a serial.
bool set_random_serial(X509* cert);

// Adds `value` (OpenSSL configuration syntax) as extension `nid`; `issuer` is the certificate
// itself when it signs itself.
bool add_extension(X509* cert, X509* issuer, int nid, const std::string& value);

// Empty when the PEM cannot be written.
std::string pem_of(X509* cert);
std::string pem_of(EVP_PKEY* key);

} // namespace orvane::test_support
