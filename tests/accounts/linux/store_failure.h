// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/secure_store.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

// Runs the store operation, which must fail with a SecureStoreError of the kind, and
// returns the error's message ("" where it did not fail).
inline std::string expectFailure(SecureStoreError::Kind kind,
                                 const std::function<void()>& operation) {
    try {
        operation();
        ADD_FAILURE() << "the store did not fail";
    } catch (const SecureStoreError& error) {
        EXPECT_EQ(error.kind(), kind) << error.what();
        return error.what();
    }
    return {};
}
