// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <gtest/gtest.h>
#include <string>

// A store key of its own for the running test, so that tests sharing one keyring cannot
// see each other's items.
inline std::string keyForThisTest() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string key = std::string("qoru-test.") + info->test_suite_name() + "." + info->name();
    for (char& c : key) {
        if (c == '/') {
            c = '.';
        }
    }
    return key;
}
