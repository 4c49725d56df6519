// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The generator where the crypto library offers no HMAC (run under an OpenSSL
// configuration without any algorithm): every call says why, none throws or gives digits.
#include "otp/hmac_sha1.h"
#include "otp/totp.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(HmacRefused, HmacReturnsTheFailedCallAndNoDigest) {
    const std::array<std::uint8_t, 20> key{1, 2, 3};
    const std::array<std::uint8_t, 8> message{};
    for (int call = 0; call < 2; ++call) { // the algorithm is looked up once: ask twice
        const auto result = otp::hmacSha1(key, message);
        EXPECT_NE(result.failure.find("EVP_MAC_fetch(HMAC) failed"), std::string::npos)
            << result.failure;
        EXPECT_EQ(result.digest, otp::Sha1Digest{});
    }
}

TEST(HmacRefused, GenerateGivesNoCodeAndTheReason) {
    const auto code =
        TOTP::generate("JBSWY3DPEHPK3PXP", std::chrono::system_clock::time_point{59s});
    EXPECT_EQ(code.digits, "");
    EXPECT_NE(code.failure.find("HMAC-SHA1: "), std::string::npos) << code.failure;
    EXPECT_EQ(code.failure.find("JBSWY3DPEHPK3PXP"), std::string::npos) << code.failure;
}

} // namespace
