// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The HMAC on libgcrypt, in a process where nobody else initialises it (this program's
// case): initialised before main, so that the Secret Service's client, coming later, leaves
// it as it is; and where libgcrypt refuses it secure memory, every call says why, none
// throws or gives digits.
#include "otp/hmac_sha1.h"
#include "otp/totp.h"
#include "tests/otp/exhausted_secure_memory.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <gcrypt.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::chrono_literals;

const std::array<std::uint8_t, 20> kKey{1, 2, 3};
const std::array<std::uint8_t, 8> kMessage{};

// The first test, so that no HMAC has been computed yet: the program's start has
// initialised libgcrypt. libsecret initialises it only when this says it is not
// (egg_libgcrypt_initialize), and only then installs allocators of its own.
TEST(HmacLibgcrypt, IsInitialisedAtStartSoThatTheSecretServiceClientLeavesItAsItIs) {
    EXPECT_NE(gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P), 0U);
}

TEST(HmacLibgcrypt, WithoutSecureMemoryReturnsTheFailedCallAndNoDigest) {
    const ExhaustedSecureMemory exhausted;
    ASSERT_GT(exhausted.blocks(), 0U);
    for (int call = 0; call < 2; ++call) { // each call opens its own handle: ask twice
        const auto result = otp::hmacSha1(kKey, kMessage);
        EXPECT_NE(result.failure.find("HMAC-SHA1: gcry_mac_open failed: "), std::string::npos)
            << result.failure;
        EXPECT_EQ(result.digest, otp::Sha1Digest{});
    }
}

TEST(HmacLibgcrypt, WithoutSecureMemoryGenerateGivesNoCodeAndTheReason) {
    const ExhaustedSecureMemory exhausted;
    const auto code =
        TOTP::generate("JBSWY3DPEHPK3PXP", std::chrono::system_clock::time_point{59s});
    EXPECT_EQ(code.digits, "");
    EXPECT_NE(code.failure.find("HMAC-SHA1: "), std::string::npos) << code.failure;
    EXPECT_EQ(code.failure.find("JBSWY3DPEHPK3PXP"), std::string::npos) << code.failure;
}

TEST(HmacLibgcrypt, ComputesAgainOnceSecureMemoryIsFree) {
    { const ExhaustedSecureMemory exhausted; }
    const auto result = otp::hmacSha1(kKey, kMessage);
    EXPECT_EQ(result.failure, "");
    EXPECT_NE(result.digest, otp::Sha1Digest{});
}

} // namespace
