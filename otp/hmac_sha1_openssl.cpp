// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "otp/hmac_sha1.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <string>

namespace otp {

namespace {

// The call that failed and the first error OpenSSL queued for it. The thread's queue is
// emptied, so that a later failure reads its own.
std::string failureOf(const char* call) {
    std::string text = std::string("HMAC-SHA1: ") + call + " failed";
    if (const unsigned long error = ERR_get_error(); error != 0) {
        std::array<char, 256> reason{};
        ERR_error_string_n(error, reason.data(), reason.size());
        text += ": ";
        text += reason.data();
    }
    ERR_clear_error();
    return text;
}

struct MacDeleter {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
};
struct MacContextDeleter {
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};
using MacContext = std::unique_ptr<EVP_MAC_CTX, MacContextDeleter>;

// HMAC with SHA-1 chosen and no key yet, set up once for the life of the process: fetching
// the algorithm and looking up its digest cost more than the hash of eight bytes. Each call
// works on a copy, so that the key and the states derived from it are freed, and wiped, as
// soon as the call ends. Only read after construction, so threads may share it.
class KeylessHmacSha1 {
public:
    KeylessHmacSha1() {
        const std::unique_ptr<EVP_MAC, MacDeleter> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
        if (!mac) {
            failure_ = failureOf("EVP_MAC_fetch(HMAC)");
            return;
        }
        context_.reset(EVP_MAC_CTX_new(mac.get()));
        if (!context_) {
            failure_ = failureOf("EVP_MAC_CTX_new");
            return;
        }
        std::string digest = "SHA1";
        const std::array params{
            OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest.data(), 0),
            OSSL_PARAM_construct_end()};
        if (EVP_MAC_CTX_set_params(context_.get(), params.data()) != 1) {
            failure_ = failureOf("EVP_MAC_CTX_set_params(SHA1)");
            context_.reset();
        }
    }

    // A context ready for EVP_MAC_init, or null with `failure` set.
    MacContext copy(std::string& failure) const {
        if (!context_) {
            failure = failure_;
            return nullptr;
        }
        MacContext copied(EVP_MAC_CTX_dup(context_.get()));
        if (!copied) {
            failure = failureOf("EVP_MAC_CTX_dup");
        }
        return copied;
    }

private:
    MacContext context_;
    std::string failure_;
};

} // namespace

HmacSha1Result hmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    static const KeylessHmacSha1 hmac;
    HmacSha1Result result;
    const MacContext context = hmac.copy(result.failure);
    if (!context) {
        return result;
    }
    // HMAC pads a short key with zero bytes, so an empty key and a single zero byte are the
    // same key; OpenSSL takes a null key as "keep the last one", of which there is none.
    static constexpr std::uint8_t kZeroByte = 0;
    if (key.empty()) {
        key = std::span(&kZeroByte, 1);
    }
    std::size_t written = 0;
    if (EVP_MAC_init(context.get(), key.data(), key.size(), nullptr) != 1) {
        result.failure = failureOf("EVP_MAC_init");
    } else if (EVP_MAC_update(context.get(), message.data(), message.size()) != 1) {
        result.failure = failureOf("EVP_MAC_update");
    } else if (EVP_MAC_final(context.get(), result.digest.data(), &written, result.digest.size()) !=
                   1 ||
               written != result.digest.size()) {
        result.failure = failureOf("EVP_MAC_final");
    }
    if (!result.failure.empty()) {
        result.digest = {};
    }
    return result;
}

} // namespace otp
