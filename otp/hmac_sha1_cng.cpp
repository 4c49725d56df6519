// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "otp/hmac_sha1.h"
#include "otp/windows_api.h"

// CNG's header needs the types that <windows.h> defines.
#include <bcrypt.h>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace otp {

namespace {

// NTSTATUS codes are negative on failure.
[[noreturn]] void throwCngFailure(const char* call, NTSTATUS status) {
    std::array<char, 16> code{};
    std::snprintf(code.data(), code.size(), "0x%08lX", static_cast<unsigned long>(status));
    throw std::runtime_error(std::string("HMAC-SHA1: ") + call + " failed with " + code.data());
}

void check(const char* call, NTSTATUS status) {
    if (status < 0) {
        throwCngFailure(call, status);
    }
}

// The HMAC-SHA1 provider is opened once and kept for the life of the process:
// opening it costs far more than hashing eight bytes.
class HmacSha1Provider {
public:
    HmacSha1Provider() {
        check("BCryptOpenAlgorithmProvider",
              BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA1_ALGORITHM, nullptr,
                                          BCRYPT_ALG_HANDLE_HMAC_FLAG));
        DWORD objectLength = 0;
        ULONG written = 0;
        const NTSTATUS status = BCryptGetProperty(handle_, BCRYPT_OBJECT_LENGTH,
                                                  reinterpret_cast<PUCHAR>(&objectLength),
                                                  sizeof objectLength, &written, 0);
        if (status < 0) {
            BCryptCloseAlgorithmProvider(handle_, 0);
            throwCngFailure("BCryptGetProperty(BCRYPT_OBJECT_LENGTH)", status);
        }
        objectLength_ = objectLength;
    }
    HmacSha1Provider(const HmacSha1Provider&) = delete;
    HmacSha1Provider& operator=(const HmacSha1Provider&) = delete;
    HmacSha1Provider(HmacSha1Provider&&) = delete;
    HmacSha1Provider& operator=(HmacSha1Provider&&) = delete;
    ~HmacSha1Provider() { BCryptCloseAlgorithmProvider(handle_, 0); }

    [[nodiscard]] BCRYPT_ALG_HANDLE handle() const { return handle_; }
    [[nodiscard]] std::size_t objectLength() const { return objectLength_; }

private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
    std::size_t objectLength_ = 0;
};

// CNG takes mutable pointers to input that it only reads.
PUCHAR input(std::span<const std::uint8_t> bytes) {
    return const_cast<PUCHAR>(bytes.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast)
}

const HmacSha1Provider& provider() {
    static const HmacSha1Provider instance;
    return instance;
}

// One keyed hash. Its state, which holds the key, lives in a buffer of ours so
// that it can be wiped once the hash is destroyed.
class KeyedHash {
public:
    KeyedHash(const HmacSha1Provider& hmac, std::span<const std::uint8_t> key)
        : state_(hmac.objectLength()) {
        // HMAC pads a short key with zero bytes, so an empty key and a single
        // zero byte are the same key; CNG is then never handed an empty secret.
        static constexpr std::uint8_t kZeroByte = 0;
        if (key.empty()) {
            key = std::span(&kZeroByte, 1);
        }
        const NTSTATUS status =
            BCryptCreateHash(hmac.handle(), &handle_, state_.data(), toUlong(state_.size()),
                             input(key), toUlong(key.size()), 0);
        if (status < 0) {
            wipe();
            throwCngFailure("BCryptCreateHash", status);
        }
    }
    KeyedHash(const KeyedHash&) = delete;
    KeyedHash& operator=(const KeyedHash&) = delete;
    KeyedHash(KeyedHash&&) = delete;
    KeyedHash& operator=(KeyedHash&&) = delete;
    ~KeyedHash() {
        BCryptDestroyHash(handle_);
        wipe();
    }

    void update(std::span<const std::uint8_t> data) {
        check("BCryptHashData", BCryptHashData(handle_, input(data), toUlong(data.size()), 0));
    }

    Sha1Digest finish() {
        Sha1Digest digest{};
        check("BCryptFinishHash",
              BCryptFinishHash(handle_, digest.data(), toUlong(digest.size()), 0));
        return digest;
    }

private:
    static ULONG toUlong(std::size_t size) {
        if (size > std::numeric_limits<ULONG>::max()) {
            throw std::length_error("HMAC-SHA1: input longer than CNG accepts");
        }
        return static_cast<ULONG>(size);
    }

    void wipe() { SecureZeroMemory(state_.data(), state_.size()); }

    std::vector<UCHAR> state_;
    BCRYPT_HASH_HANDLE handle_ = nullptr;
};

} // namespace

Sha1Digest hmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    KeyedHash hash(provider(), key);
    hash.update(message);
    return hash.finish();
}

} // namespace otp
