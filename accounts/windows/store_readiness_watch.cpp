// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "accounts/secure_store.h"

// The Windows store is a file: nothing tells when another program lets go of it, so the
// storage retries on its own schedule instead, and this watch never calls.
std::unique_ptr<StoreReadinessWatch> watchStoreReadiness(std::function<void()> /*mayBeReady*/) {
    return std::make_unique<StoreReadinessWatch>();
}
