// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Must fail: a test program that crashes. Registered with WILL_FAIL, it proves
// that a crash under Wine is reported as a failure and not as a pass.
#include <gtest/gtest.h>

namespace {

TEST(CrashGuard, CrashFailsTheProgram) {
    volatile int* nowhere = nullptr;
    *nowhere = 1; // NOLINT(clang-analyzer-core.NullDereference): the point of the test
}

} // namespace
