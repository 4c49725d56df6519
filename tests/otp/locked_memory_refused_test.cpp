// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Secret memory where the system refuses to lock any, as in a session whose lock limit is
// too low. The build runs this program with a lock limit of 0 and without the right to
// exceed it (setpriv and prlimit; under Wine, Windows' VirtualLock meets the same limit).
#include "otp/locked_memory.h"
#include "otp/secure_string.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

std::atomic<int> refusalsTold{0};

TEST(LockRefused, SecretsStillWorkAndTheRefusalIsToldOnce) {
    otp::setLockRefusalHandler([](std::string_view reason) {
        ++refusalsTold;
        EXPECT_FALSE(reason.empty());
    });
    for (const std::size_t size : {16U, 4097U, 1U << 20U, 16U, 4097U}) {
        const otp::SecureString secret(std::string(size, 'S'));
        EXPECT_EQ(std::ranges::count(secret.view(), 'S'), static_cast<long>(size));
    }
    EXPECT_TRUE(otp::secretMemoryStatus().refused);
    EXPECT_EQ(otp::secretMemoryStatus().lockedBytes, 0U);
    EXPECT_EQ(refusalsTold.load(), 1);
}

} // namespace
