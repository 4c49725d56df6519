// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/totp.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reaches the generator's private steps, so tests can check the decoding on
// its own and the counters that lie beyond the range of a system_clock time.
struct TotpTestAccess {
    static std::vector<std::uint8_t> base32Decode(std::string_view secret) {
        const auto key = TOTP::base32Decode(secret);
        const auto bytes = key.bytes();
        return {bytes.begin(), bytes.end()};
    }
    static std::string codeForCounter(std::string_view secret, std::int64_t counter) {
        return TOTP::codeForCounter(secret, counter).digits;
    }
};
