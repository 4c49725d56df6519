// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "otp/hmac_sha1.h"
#include "otp/secure_wipe.h"

// Only SHA-1's block function is taken from libcrypto, through its low-level
// calls (deprecated in OpenSSL 3 in favour of EVP): EVP's per-call set-up, and
// even the buffering and repeated wiping in SHA1_Update and SHA1_Final, cost a
// large share of the four block compressions that HMAC-SHA1 of a short message
// needs, and the generator computes one per account every second.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <openssl/sha.h>

namespace otp {

namespace {

constexpr std::size_t kBlockSize = SHA_CBLOCK;
constexpr std::size_t kLengthSize = 8; // bit count at the end of SHA-1's padding
constexpr std::uint8_t kInnerPad = 0x36;
constexpr std::uint8_t kOuterPad = 0x5C;

using Block = std::array<std::uint8_t, kBlockSize>;
// The last bytes of a message with their padding: one block, or two when the
// length no longer fits behind them.
using Tail = std::array<std::uint8_t, 2 * kBlockSize>;

void storeBigEndian(std::uint64_t value, std::uint8_t* out) {
    if constexpr (std::endian::native == std::endian::little) {
        value = __builtin_bswap64(value);
    }
    std::memcpy(out, &value, sizeof value);
}

void storeBigEndian(std::uint32_t value, std::uint8_t* out) {
    if constexpr (std::endian::native == std::endian::little) {
        value = __builtin_bswap32(value);
    }
    std::memcpy(out, &value, sizeof value);
}

// Lays out the last bytes of a message, `rest` (fewer than a block), with their padding
// at the start of `tail`: the bytes, 0x80, zeros, then the whole length in bits,
// big-endian. Returns the number of blocks in the tail. The zeros go in whole blocks
// first: stores of a fixed size are a few vector stores, where a fill of the gap alone,
// whose size varies, would be a slow string instruction.
std::size_t pad(Tail& tail, std::span<const std::uint8_t> rest, std::uint64_t messageBytes) {
    const std::size_t blocks = rest.size() + 1 + kLengthSize <= kBlockSize ? 1 : 2;
    std::fill_n(tail.begin(), kBlockSize, std::uint8_t{0});
    if (blocks == 2) {
        std::fill_n(tail.begin() + kBlockSize, kBlockSize, std::uint8_t{0});
    }
    std::copy(rest.begin(), rest.end(), tail.begin());
    tail[rest.size()] = 0x80;
    storeBigEndian(messageBytes * 8U, &tail[blocks * kBlockSize - kLengthSize]);
    return blocks;
}

// Wipes whole blocks one at a time: a wipe of a fixed block's size stays a few vector
// stores, where a larger one becomes a string instruction that costs more than a block.
void wipeBlocks(void* data, std::size_t blocks) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    for (std::size_t block = 0; block < blocks; ++block) {
        secureWipe(bytes + block * kBlockSize, kBlockSize);
    }
}

// A SHA-1 chaining state, advanced a block at a time by libcrypto's block
// function. Only the five state words of the context are used.
class Sha1State {
public:
    Sha1State() { // NOLINT(cppcoreguidelines-pro-type-member-init): see context_
        context_.h0 = 0x67452301U;
        context_.h1 = 0xEFCDAB89U;
        context_.h2 = 0x98BADCFEU;
        context_.h3 = 0x10325476U;
        context_.h4 = 0xC3D2E1F0U;
    }
    Sha1State(const Sha1State&) = delete;
    Sha1State& operator=(const Sha1State&) = delete;
    Sha1State(Sha1State&&) = delete;
    Sha1State& operator=(Sha1State&&) = delete;
    // After a key block the state is as good as the key.
    ~Sha1State() { secureWipe(&context_, sizeof context_); }

    void compress(const std::uint8_t* block) { SHA1_Transform(&context_, block); }
    void compress(const Tail& tail, std::size_t blocks) {
        for (std::size_t block = 0; block < blocks; ++block) {
            compress(&tail[block * kBlockSize]);
        }
    }
    // Consumes the whole blocks at the front of `data` and returns the rest.
    std::span<const std::uint8_t> compressWholeBlocks(std::span<const std::uint8_t> data) {
        for (; data.size() >= kBlockSize; data = data.subspan(kBlockSize)) {
            compress(data.data());
        }
        return data;
    }

    void storeDigest(std::uint8_t* out) const {
        storeBigEndian(std::uint32_t{context_.h0}, out);
        storeBigEndian(std::uint32_t{context_.h1}, out + 4);
        storeBigEndian(std::uint32_t{context_.h2}, out + 8);
        storeBigEndian(std::uint32_t{context_.h3}, out + 12);
        storeBigEndian(std::uint32_t{context_.h4}, out + 16);
    }

private:
    // Only the five state words, set on construction, are ever read.
    SHA_CTX context_;
};

// Key material and the blocks built from it, wiped when the computation ends.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): see the tails
struct Scratch {
    Scratch() = default; // NOLINT(cppcoreguidelines-pro-type-member-init): see the tails
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    Scratch(Scratch&&) = delete;
    Scratch& operator=(Scratch&&) = delete;
    ~Scratch() {
        // Member by member, a block at a time: wipes of small, known sizes stay a few
        // vector stores.
        secureWipe(&hashedKey, sizeof hashedKey);
        wipeBlocks(&innerKeyBlock, 1);
        wipeBlocks(&outerKeyBlock, 1);
        wipeBlocks(&innerTail, innerTailBlocks);
        wipeBlocks(&outerTail, 1);
    }

    Sha1Digest hashedKey{};
    Block innerKeyBlock{};
    Block outerKeyBlock{};
    // The tails are written before they are read; zeroing them here as well
    // would add a twentieth to the cost of a code.
    Tail innerTail;
    // The inner digest and its padding always fit one block.
    Tail outerTail;
    // How much of the inner tail was written.
    std::size_t innerTailBlocks = 2;
};

// Plain SHA-1, for keys longer than a block.
Sha1Digest sha1(std::span<const std::uint8_t> data) {
    Tail tail{};
    Sha1State state;
    const auto rest = state.compressWholeBlocks(data);
    state.compress(tail, pad(tail, rest, data.size()));
    Sha1Digest digest{};
    state.storeDigest(digest.data());
    secureWipe(&tail, sizeof tail);
    return digest;
}

} // namespace

Sha1Digest hmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    Scratch scratch;
    if (key.size() > kBlockSize) {
        scratch.hashedKey = sha1(key);
        key = scratch.hashedKey;
    }

    // Every block but the one that holds the inner digest is laid out before the
    // first compression: the block function reads whole 16-byte lanes, which
    // stall when they meet narrower stores still on their way to the cache.
    if (key.size() == kBlockSize) {
        // A key padded to a block by the caller: a copy of fixed size.
        std::copy_n(key.begin(), kBlockSize, scratch.innerKeyBlock.begin());
    } else {
        std::copy(key.begin(), key.end(), scratch.innerKeyBlock.begin());
    }
    const auto messageRest = message.subspan(message.size() - message.size() % kBlockSize);
    const auto innerTailBlocks = pad(scratch.innerTail, messageRest, kBlockSize + message.size());
    scratch.innerTailBlocks = innerTailBlocks;
    // Laid out around a digest's room: the inner digest goes there once it is known.
    constexpr Sha1Digest kDigestRoom{};
    const auto outerTailBlocks =
        pad(scratch.outerTail, kDigestRoom, kBlockSize + sizeof(Sha1Digest));
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        const auto keyByte = scratch.innerKeyBlock[i];
        scratch.innerKeyBlock[i] = keyByte ^ kInnerPad;
        scratch.outerKeyBlock[i] = keyByte ^ kOuterPad;
    }

    Sha1State inner;
    inner.compress(scratch.innerKeyBlock.data());
    inner.compressWholeBlocks(message);
    inner.compress(scratch.innerTail, innerTailBlocks);
    inner.storeDigest(scratch.outerTail.data());

    // The outer key block first, which gives the digest's stores time to land.
    Sha1State outer;
    outer.compress(scratch.outerKeyBlock.data());
    outer.compress(scratch.outerTail, outerTailBlocks);
    Sha1Digest digest{};
    outer.storeDigest(digest.data());
    return digest;
}

} // namespace otp
