// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "accounts/secure_store.h"

// Placeholder until the Secret Service's signals are watched: never calls.
std::unique_ptr<StoreReadinessWatch> watchStoreReadiness(std::function<void()> /*mayBeReady*/) {
    return std::make_unique<StoreReadinessWatch>();
}
