// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/secure_store.h"
#include "app/storage/store_queue.h"

#include <memory>

// For screens made by tests that are not about storage: they find no secure store running,
// as on a desktop without one, and never read or write the user's own keyring.
inline StoreQueue::StoreFactory noSecureStore() {
    return []() -> std::unique_ptr<SecureStore> {
        throw SecureStoreError(SecureStoreError::Kind::NoService, "tests run without a store");
    };
}
