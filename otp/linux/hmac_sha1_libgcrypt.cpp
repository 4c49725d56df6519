// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "otp/hmac_sha1.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <gcrypt.h>
#include <memory>
#include <string>

namespace otp {

namespace {

// The oldest libgcrypt with gcry_mac and its secure flag.
constexpr const char* kOldestLibgcrypt = "1.6.0";
// libgcrypt's smallest pool of secure memory, locked in RAM where the lock limit allows:
// an HMAC-SHA1 handle takes about 1 KiB of it for the length of a call, and the Secret
// Service's client library its Diffie-Hellman numbers when it opens a session.
constexpr unsigned kSecureMemoryBytes = 16384;

// The call that failed and libgcrypt's own words for the error.
std::string failureOf(const char* call, gcry_error_t error) {
    std::array<char, 128> words{};
    // gpg_strerror_r, unlike gcry_strerror, may be called from several threads at once.
    gpg_strerror_r(error, words.data(), words.size());
    return std::string("HMAC-SHA1: ") + call + " failed: " + words.data();
}

// libgcrypt is initialised once in a process, by the application, not by a library
// (libgcrypt's manual, "Initializing the library"): here by the program, through this file.
// The Secret Service's client library (libsecret, in egg_libgcrypt_initialize) initialises
// it only when nobody has finished doing so, and then installs allocators of its own,
// which would free memory that libgcrypt's allocated. So:
// - when nobody has, this does the application's part and finishes it: libsecret, coming
//   later, finds libgcrypt initialised and changes nothing;
// - when someone has (libsecret, or a program that uses this library), nothing is changed:
//   only the version is checked.
// Returns why libgcrypt cannot be used, or nothing.
std::string initialiseLibgcrypt() {
    const bool initialisedBefore = gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P) != 0;
    if (gcry_check_version(kOldestLibgcrypt) == nullptr) {
        return std::string("HMAC-SHA1: libgcrypt ") + gcry_check_version(nullptr) +
               " is older than " + kOldestLibgcrypt;
    }
    if (!initialisedBefore) {
        // Where the lock limit refuses, the pool is ordinary memory, still wiped when freed;
        // libgcrypt would say so on standard error at every start, which is not its place.
        gcry_control(GCRYCTL_DISABLE_SECMEM_WARN);
        gcry_control(GCRYCTL_INIT_SECMEM, kSecureMemoryBytes, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
    return {};
}

// Why libgcrypt cannot be used, or nothing; initialises it on the first call.
const std::string& libgcryptFailure() {
    static const std::string failure = initialiseLibgcrypt();
    return failure;
}

// Initialised while the process starts, before main and so before any thread: libsecret
// initialises libgcrypt on its first session, on whichever thread asks for a secret, and
// two initialisations at once on two threads could still meet half-way.
[[maybe_unused]] const bool kLibgcryptReadyAtStart = libgcryptFailure().empty();

struct MacCloser {
    void operator()(gcry_mac_hd_t handle) const { gcry_mac_close(handle); }
};

} // namespace

HmacSha1Result hmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    HmacSha1Result result;
    if (!libgcryptFailure().empty()) {
        result.failure = libgcryptFailure();
        return result;
    }
    // Opened for each call, in libgcrypt's secure memory: the key and the hash states
    // derived from it are wiped when the handle is closed at the end of the call.
    gcry_mac_hd_t opened = nullptr;
    if (const gcry_error_t opening =
            gcry_mac_open(&opened, GCRY_MAC_HMAC_SHA1, GCRY_MAC_FLAG_SECURE, nullptr);
        opening != 0) {
        result.failure = failureOf("gcry_mac_open", opening);
        return result;
    }
    const std::unique_ptr<gcry_mac_handle, MacCloser> handle(opened);
    // HMAC pads a short key with zero bytes, so an empty key and a single zero byte are the
    // same key; this way no null pointer reaches libgcrypt.
    static constexpr std::uint8_t kZeroByte = 0;
    if (key.empty()) {
        key = std::span(&kZeroByte, 1);
    }
    const char* call = "gcry_mac_setkey";
    gcry_error_t error = gcry_mac_setkey(handle.get(), key.data(), key.size());
    if (error == 0) {
        call = "gcry_mac_write";
        error = gcry_mac_write(handle.get(), message.data(), message.size());
    }
    std::size_t written = result.digest.size();
    if (error == 0) {
        call = "gcry_mac_read";
        error = gcry_mac_read(handle.get(), result.digest.data(), &written);
    }
    if (error != 0) {
        result.failure = failureOf(call, error);
    } else if (written != result.digest.size()) {
        result.failure = "HMAC-SHA1: gcry_mac_read gave " + std::to_string(written) + " bytes";
    }
    if (!result.failure.empty()) {
        result.digest = {};
    }
    return result;
}

} // namespace otp
