/*
 * Seals and opens byte strings with AES-256-GCM through OpenSSL, and supplies the random bytes and
 * SHA-256 digests that go with it. Sealing draws a nonce, sets up a context in start_cipher and
 * builds nonce, ciphertext and tag in one string. Opening cuts that layout apart again, uses the
 * same set-up in the other direction and returns text once the tag has verified. Smart pointers
 * own the OpenSSL contexts, so early returns free them too. Failures come back as Result errors,
 * except in sha256_of, which throws.
 */
#include "connection/store/aes_gcm.hpp"

#include <climits>
#include <memory>
#include <new>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace orvane {
namespace {

// Shared by the length check and the tag check in open_aes_gcm, so the answer does not tell which
// of them refused the value.
const std::string decryption_failed = "Decryption failed (wrong key or corrupted data)";

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;

// The newest entry of OpenSSL's error queue, which is then emptied so that a later call does
// not report a stale fault.
std::string openssl_fault(std::string_view fallback) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    // Zero means the queue was empty, so the caller's fallback is the only description there is.
    if (code == 0)
        return std::string(fallback);
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytes_of(std::string& text) {
    return reinterpret_cast<unsigned char*>(text.data());
}

// Wipes the buffer when it goes out of scope unless it was released.
class WipedOnFailure {
  public:
    explicit WipedOnFailure(std::string& buffer) : m_buffer(buffer) {}
    ~WipedOnFailure() {
        // OPENSSL_cleanse is used because a plain memset on a buffer about to die may be optimised
        // away.
        if (!m_released)
            OPENSSL_cleanse(m_buffer.data(), m_buffer.size());
    }
    // A copy would carry its own m_released and wipe the buffer even after the original had been
    // released.
    WipedOnFailure(const WipedOnFailure&) = delete;
    WipedOnFailure& operator=(const WipedOnFailure&) = delete;
    void release() { m_released = true; }

  private:
    std::string& m_buffer;
    bool m_released = false;
};

Result<CipherContext> start_cipher(std::string_view key, std::string_view nonce, int encrypt) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        return fail("Cipher init error: " + openssl_fault("out of memory"));
    // OpenSSL takes the key as a bare pointer and reads 32 bytes from it, so a shorter view would
    // be read past its end.
    if (key.size() != gcm_key_size)
        return fail("Cipher init error: key must be 32 bytes, not " + std::to_string(key.size()));
    // The order matters: choose the cipher, set the nonce length, and only then pass key and
    // nonce, which are read according to those settings.
    const bool ready = EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr,
                                         nullptr, encrypt) == 1 &&
                       EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN,
                                           static_cast<int>(nonce.size()), nullptr) == 1 &&
                       EVP_CipherInit_ex(context.get(), nullptr, nullptr, bytes_of(key),
                                         bytes_of(nonce), encrypt) == 1;
    if (!ready)
        return fail("Cipher init error: " + openssl_fault("cannot set up AES-256-GCM"));
    return context;
}

} // namespace

Result<std::string> secure_random_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    // RAND_bytes takes an int, so a larger count is refused before the cast could change it.
    if (count > INT_MAX || RAND_bytes(bytes_of(bytes), static_cast<int>(count)) != 1)
        return fail(openssl_fault("the random source failed"));
    return bytes;
}

std::string sha256_of(std::initializer_list<std::string_view> parts) {
    // Sized for the longest digest OpenSSL knows, then cut to the 32 bytes that SHA-256 reports in
    // length.
    std::string digest(EVP_MAX_MD_SIZE, '\0');
    unsigned int length = 0;
    DigestContext context(EVP_MD_CTX_new());
    bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    // The parts run together without separators: {"ab", "c"} and {"a", "bc"} give the same digest.
    for (std::string_view part : parts)
        ok = ok && EVP_DigestUpdate(context.get(), part.data(), part.size()) == 1;
    ok = ok && EVP_DigestFinal_ex(context.get(), bytes_of(digest), &length) == 1;
    // SHA-256 over memory fails only when allocation does; the caller cannot recover from that.
    if (!ok)
        throw std::bad_alloc();
    digest.resize(length);
    return digest;
}

Result<std::string> seal_aes_gcm(std::string_view key, std::string_view plaintext) {
    auto nonce = secure_random_bytes(gcm_nonce_size);
    if (!nonce)
        return fail("Encryption error: " + nonce.error());
    auto context = start_cipher(key, *nonce, 1);
    if (!context)
        return std::move(context).take_error();
    // Keeps the whole sealed value within INT_MAX, which makes the int casts below fit and matches
    // the upper limit that open_aes_gcm accepts.
    if (plaintext.size() > static_cast<std::size_t>(INT_MAX) - gcm_nonce_size - gcm_tag_size)
        return fail("Encryption error: text of " + std::to_string(plaintext.size()) +
                    " bytes is too long");

    std::string sealed = *nonce;
    // A 5-byte text gives 12 + 5 + 16 = 33 bytes: ciphertext starts at offset 12 and the tag at
    // offset 17.
    sealed.resize(gcm_nonce_size + plaintext.size() + gcm_tag_size);
    unsigned char* out = bytes_of(sealed) + gcm_nonce_size;
    int written = 0;
    int final_written = 0;
    // The tag exists only after EncryptFinal, so it is fetched last. GCM adds no padding, hence
    // the ciphertext must be exactly as long as the text.
    const bool encrypted =
        EVP_EncryptUpdate(context->get(), out, &written, bytes_of(plaintext),
                          static_cast<int>(plaintext.size())) == 1 &&
        EVP_EncryptFinal_ex(context->get(), out + written, &final_written) == 1 &&
        static_cast<std::size_t>(written + final_written) == plaintext.size() &&
        EVP_CIPHER_CTX_ctrl(context->get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(gcm_tag_size),
                            out + plaintext.size()) == 1;
    if (!encrypted)
        return fail("Encryption error: " + openssl_fault("the cipher refused the text"));
    return sealed;
}

Result<std::string> open_aes_gcm(std::string_view key, std::string_view sealed) {
    // The lower limit of 28 bytes keeps the subtractions below from wrapping around. Exactly 28
    // bytes is valid and stands for an empty text.
    if (sealed.size() < gcm_nonce_size + gcm_tag_size ||
        sealed.size() > static_cast<std::size_t>(INT_MAX))
        return fail(decryption_failed);
    auto context = start_cipher(key, sealed.substr(0, gcm_nonce_size), 0);
    if (!context)
        return std::move(context).take_error();

    const std::string_view ciphertext =
        sealed.substr(gcm_nonce_size, sealed.size() - gcm_nonce_size - gcm_tag_size);
    // A copy, because the control call takes a non-const pointer and the view is read-only.
    std::string tag(sealed.substr(sealed.size() - gcm_tag_size));
    std::string plaintext(ciphertext.size(), '\0');
    // Declared after plaintext so that it is destroyed first, while the buffer still exists.
    WipedOnFailure wipe(plaintext);
    int written = 0;
    int final_written = 0;
    // DecryptUpdate already writes unverified text into the buffer. The tag must be set before
    // DecryptFinal, which does the comparison and fails on a mismatch.
    const bool opened =
        EVP_DecryptUpdate(context->get(), bytes_of(plaintext), &written, bytes_of(ciphertext),
                          static_cast<int>(ciphertext.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(context->get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(gcm_tag_size),
                            tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context->get(), bytes_of(plaintext) + written, &final_written) == 1 &&
        static_cast<std::size_t>(written + final_written) == ciphertext.size();
    if (!opened) {
        // openssl_fault is not called on this path, so the queue has to be emptied here.
        ERR_clear_error();
        return fail(decryption_failed);
    }
    wipe.release();
    return plaintext;
}

} // namespace orvane
