// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/key_bytes.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// A code, or why none could be computed.
struct TotpCode {
    // Exactly six decimal digits; empty when the HMAC failed.
    std::string digits;
    // Why the platform's HMAC gave no digest (hmac_sha1.h); empty when `digits` holds a code.
    std::string failure;
};

// Time-based one-time passwords (RFC 6238): HMAC-SHA1, 30-second steps from
// the Unix epoch, six digits. Stateless; every call decodes the secret again.
// Every secret gives a code: characters outside the Base32 alphabet are skipped. Only a
// failing crypto library gives none, and that is returned, never thrown.
class TOTP {
public:
    TOTP() = delete;

    // The length of one code's window.
    using Step = std::chrono::duration<std::int64_t, std::ratio<30>>;

    // The code for the current moment.
    static TotpCode generate(std::string_view secret);
    // The code at the given moment.
    static TotpCode generate(std::string_view secret, std::chrono::system_clock::time_point now);

private:
    friend struct TotpTestAccess;

    static otp::KeyBytes base32Decode(std::string_view secret);
    static std::array<std::uint8_t, 8> intToBytes(std::int64_t value);
    static std::uint32_t pow10(int n);
    static TotpCode codeForCounter(std::string_view secret, std::int64_t counter);
};
