// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "otp/hmac_sha1.h"
#include "otp/windows/windows_api.h"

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

ULONG toUlong(std::size_t size) {
    return static_cast<ULONG>(size);
}

// One keyed hash. Its state, which holds the key, lives in a buffer of ours so that it can
// be wiped once the hash is destroyed.
class KeyedHashState {
public:
    explicit KeyedHashState(std::size_t size)
        : buffer_(size) {}
    KeyedHashState(const KeyedHashState&) = delete;
    KeyedHashState& operator=(const KeyedHashState&) = delete;
    KeyedHashState(KeyedHashState&&) = delete;
    KeyedHashState& operator=(KeyedHashState&&) = delete;
    ~KeyedHashState() {
        if (handle_ != nullptr) {
            BCryptDestroyHash(handle_);
        }
        SecureZeroMemory(buffer_.data(), buffer_.size());
    }

    [[nodiscard]] PUCHAR data() { return buffer_.data(); }
    [[nodiscard]] ULONG size() const { return toUlong(buffer_.size()); }
    [[nodiscard]] BCRYPT_HASH_HANDLE handle() const { return handle_; }
    // Where BCryptCreateHash puts the hash; destroyed with this object.
    [[nodiscard]] BCRYPT_HASH_HANDLE* handleSlot() { return &handle_; }

private:
    std::vector<UCHAR> buffer_;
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
    constexpr auto kLargest = std::numeric_limits<ULONG>::max();
    if (key.size() > kLargest || message.size() > kLargest) {
        result.failure = "HMAC-SHA1: input longer than CNG accepts";
        return result;
    }
    // HMAC pads a short key with zero bytes, so an empty key and a single zero byte are the
    // same key; CNG is then never handed an empty secret.
    static constexpr std::uint8_t kZeroByte = 0;
    if (key.empty()) {
        key = std::span(&kZeroByte, 1);
    }

    KeyedHashState state(provider.objectLength());
    NTSTATUS status = BCryptCreateHash(provider.handle(), state.handleSlot(), state.data(),
                                       state.size(), input(key), toUlong(key.size()), 0);
    const char* call = "BCryptCreateHash";
    if (status < 0) {
        *state.handleSlot() = nullptr; // nothing to destroy
    } else {
        status = BCryptHashData(state.handle(), input(message), toUlong(message.size()), 0);
        call = "BCryptHashData";
    }
    if (status >= 0) {
        status = BCryptFinishHash(state.handle(), result.digest.data(),
                                  toUlong(result.digest.size()), 0);
        call = "BCryptFinishHash";
    }
    if (status < 0) {
        result.failure = failureOf(call, status);
        result.digest = {};
    }
    return result;
}

} // namespace otp
