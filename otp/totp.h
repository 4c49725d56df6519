// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/key_bytes.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// Time-based one-time passwords (RFC 6238): HMAC-SHA1, 30-second steps from
// the Unix epoch, six digits. Stateless; every call decodes the secret again.
class TOTP {
public:
    TOTP() = delete;

    // The code for the current moment: always exactly six decimal digits.
    static std::string generate(std::string_view secret);
    // The code at the given moment.
    static std::string generate(std::string_view secret, std::chrono::system_clock::time_point now);

private:
    friend struct TotpTestAccess;

    static otp::KeyBytes base32Decode(std::string_view secret);
    static std::array<std::uint8_t, 8> intToBytes(std::int64_t value);
    static std::uint32_t pow10(int n);
    static std::string codeForCounter(std::string_view secret, std::int64_t counter);
};
