// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/secure_store.h"
#include "app/screen/totp_screen_state.h"

#include <memory>

// Screens made by tests that are not about storage find no secure store running, as on a
// desktop without one: they must never read or write the user's own keyring.
inline void useNoSecureStoreInScreens() {
    TotpScreenState::setStoreFactoryForTesting([]() -> std::unique_ptr<SecureStore> {
        throw SecureStoreError(SecureStoreError::Kind::NoService, "tests run without a store");
    });
}
