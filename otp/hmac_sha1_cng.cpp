// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "otp/hmac_sha1.h"
#include "otp/windows_api.h"

// CNG's header needs the types that <windows.h> defines.
#include <array>
#include <bcrypt.h>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace otp {

namespace {

// The call that failed and its status, which NTSTATUS makes negative on failure.
std::string failureOf(const char* call, NTSTATUS status) {
    std::array<char, 16> code{};
    std::snprintf(code.data(), code.size(), "0x%08lX", static_cast<unsigned long>(status));
    return std::string("HMAC-SHA1: ") + call + " failed with " + code.data();
}

// The HMAC-SHA1 provider is opened once and kept for the life of the process:
// opening it costs far more than hashing eight bytes. Only read after construction.
class HmacSha1Provider {
public:
    HmacSha1Provider() {
        NTSTATUS status = BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA1_ALGORITHM, nullptr,
                                                      BCRYPT_ALG_HANDLE_HMAC_FLAG);
        if (status < 0) {
            handle_ = nullptr;
            failure_ = failureOf("BCryptOpenAlgorithmProvider", status);
            return;
        }
        DWORD objectLength = 0;
        ULONG written = 0;
        status = BCryptGetProperty(handle_, BCRYPT_OBJECT_LENGTH,
                                   reinterpret_cast<PUCHAR>(&objectLength), sizeof objectLength,
                                   &written, 0);
        if (status < 0) {
            failure_ = failureOf("BCryptGetProperty(BCRYPT_OBJECT_LENGTH)", status);
            return;
        }
        objectLength_ = objectLength;
    }
    HmacSha1Provider(const HmacSha1Provider&) = delete;
    HmacSha1Provider& operator=(const HmacSha1Provider&) = delete;
    HmacSha1Provider(HmacSha1Provider&&) = delete;
    HmacSha1Provider& operator=(HmacSha1Provider&&) = delete;
    ~HmacSha1Provider() {
        if (handle_ != nullptr) {
            BCryptCloseAlgorithmProvider(handle_, 0);
        }
    }

    [[nodiscard]] BCRYPT_ALG_HANDLE handle() const { return handle_; }
    [[nodiscard]] std::size_t objectLength() const { return objectLength_; }
    // Why the provider cannot be used; empty when it can.
    [[nodiscard]] const std::string& failure() const { return failure_; }

private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
    std::size_t objectLength_ = 0;
    std::string failure_;
};

// CNG takes mutable pointers to input that it only reads.
PUCHAR input(std::span<const std::uint8_t> bytes) {
    return const_cast<PUCHAR>(bytes.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast)
}

// One keyed hash. Its state, which holds the key, lives in a buffer of ours so that it can
// be wiped once the hash is destroyed.
class KeyedHash {
public:
    explicit KeyedHash(const HmacSha1Provider& hmac)
        : hmac_(hmac)
        , state_(hmac.objectLength()) {}
    KeyedHash(const KeyedHash&) = delete;
    KeyedHash& operator=(const KeyedHash&) = delete;
    KeyedHash(KeyedHash&&) = delete;
    KeyedHash& operator=(KeyedHash&&) = delete;
    ~KeyedHash() {
        if (handle_ != nullptr) {
            BCryptDestroyHash(handle_);
        }
        SecureZeroMemory(state_.data(), state_.size());
    }

    // Each step returns why it failed, or an empty text.
    std::string create(std::span<const std::uint8_t> key) {
        // HMAC pads a short key with zero bytes, so an empty key and a single
        // zero byte are the same key; CNG is then never handed an empty secret.
        static constexpr std::uint8_t kZeroByte = 0;
        if (key.empty()) {
            key = std::span(&kZeroByte, 1);
        }
        if (!fits(key)) {
            return "HMAC-SHA1: a key longer than CNG accepts";
        }
        const NTSTATUS status =
            BCryptCreateHash(hmac_.handle(), &handle_, state_.data(), toUlong(state_.size()),
                             input(key), toUlong(key.size()), 0);
        if (status < 0) {
            handle_ = nullptr;
            return failureOf("BCryptCreateHash", status);
        }
        return {};
    }

    std::string update(std::span<const std::uint8_t> data) {
        if (!fits(data)) {
            return "HMAC-SHA1: a message longer than CNG accepts";
        }
        const NTSTATUS status = BCryptHashData(handle_, input(data), toUlong(data.size()), 0);
        return status < 0 ? failureOf("BCryptHashData", status) : std::string();
    }

    std::string finish(Sha1Digest& digest) {
        const NTSTATUS status = BCryptFinishHash(handle_, digest.data(), toUlong(digest.size()), 0);
        return status < 0 ? failureOf("BCryptFinishHash", status) : std::string();
    }

private:
    template <typename Bytes> static bool fits(const Bytes& bytes) {
        return bytes.size() <= std::numeric_limits<ULONG>::max();
    }
    static ULONG toUlong(std::size_t size) { return static_cast<ULONG>(size); }

    const HmacSha1Provider& hmac_;
    std::vector<UCHAR> state_;
    BCRYPT_HASH_HANDLE handle_ = nullptr;
};

} // namespace

HmacSha1Result hmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    static const HmacSha1Provider provider;
    HmacSha1Result result;
    if (!provider.failure().empty()) {
        result.failure = provider.failure();
        return result;
    }
    KeyedHash hash(provider);
    result.failure = hash.create(key);
    if (result.failure.empty()) {
        result.failure = hash.update(message);
    }
    if (result.failure.empty()) {
        result.failure = hash.finish(result.digest);
    }
    if (!result.failure.empty()) {
        result.digest = {};
    }
    return result;
}

} // namespace otp
