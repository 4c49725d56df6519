#include "otp/hmac_sha1.h"

// The low-level SHA-1 calls are deprecated in OpenSSL 3 in favour of EVP, but
// EVP's per-call set-up costs several times the four block compressions that
// HMAC-SHA1 of a short message needs.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace otp {

namespace {

constexpr std::size_t kBlockSize = SHA_CBLOCK;

class Sha1 {
public:
    Sha1() { SHA1_Init(&context_); }
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;
    Sha1(Sha1&&) = delete;
    Sha1& operator=(Sha1&&) = delete;
    ~Sha1() { OPENSSL_cleanse(&context_, sizeof context_); }

    void update(std::span<const std::uint8_t> data) {
        SHA1_Update(&context_, data.data(), data.size());
    }
    Sha1Digest finish() {
        Sha1Digest digest{};
        SHA1_Final(digest.data(), &context_);
        return digest;
    }

private:
    SHA_CTX context_{};
};

} // namespace

Sha1Digest hmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    std::array<std::uint8_t, kBlockSize> block{};
    Sha1Digest hashedKey{};
    if (key.size() > kBlockSize) {
        Sha1 keyHash;
        keyHash.update(key);
        hashedKey = keyHash.finish();
        key = hashedKey;
    }
    std::copy(key.begin(), key.end(), block.begin());

    for (auto& byte : block) {
        byte ^= 0x36u;
    }
    Sha1 inner;
    inner.update(block);
    inner.update(message);
    const auto innerDigest = inner.finish();

    for (auto& byte : block) {
        byte ^= 0x36u ^ 0x5Cu;
    }
    Sha1 outer;
    outer.update(block);
    outer.update(innerDigest);
    auto digest = outer.finish();

    OPENSSL_cleanse(block.data(), block.size());
    OPENSSL_cleanse(hashedKey.data(), hashedKey.size());
    return digest;
}

} // namespace otp
