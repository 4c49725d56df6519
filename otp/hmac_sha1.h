// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace otp {

using Sha1Digest = std::array<std::uint8_t, 20>;

// The digest, or why the platform's crypto library gave none.
struct HmacSha1Result {
    Sha1Digest digest{};
    // The library call that failed and the library's own words or status; empty when
    // `digest` holds the HMAC. Never holds key or message bytes.
    std::string failure;
};

// HMAC-SHA1 (RFC 2104). Any key length, including zero. Implemented by the platform's
// crypto library: libgcrypt's gcry_mac on Linux (the library the Secret Service's client
// already loads), CNG on Windows. Never throws for a failing library call: the failure
// comes back in the result.
//
// The library keeps its own copy of the key, and the hash states derived from it, only
// for the length of the call, and wipes them when it frees them: libgcrypt holds them in
// its secure memory, a pool locked in RAM where the system's lock limit allows (ordinary
// memory otherwise), which it wipes on free; CNG keeps its state in a buffer of ours, which
// is wiped, unlocked. On Linux the first call, or the program's start, initialises
// libgcrypt unless someone already has (linux/hmac_sha1_libgcrypt.cpp says how it and the
// Secret Service's client stay out of each other's way).
HmacSha1Result hmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

} // namespace otp
