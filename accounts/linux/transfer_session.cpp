// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "accounts/linux/transfer_session.h"

#include "accounts/linux/secret_service_errors.h"
#include "accounts/secure_store.h"

#include <string_view>

void openTransferSession(SecretService* service, const std::string& what) {
    constexpr int kAttempts = 4; // one refused key in 256: all four fail once in 4 billion
    for (int attempt = 1;; ++attempt) {
        GError* rawError = nullptr;
        if (secret_service_ensure_session_sync(service, nullptr, &rawError) != FALSE) {
            return;
        }
        const ErrorPtr error(rawError);
        const auto failure = storeError(what, error.get());
        // A service that is gone, or refuses access, refuses a new key as well.
        if (attempt == kAttempts || failure.kind() != SecureStoreError::Kind::Other) {
            throw failure;
        }
    }
}

bool isLostSession(const SecureStoreError& error) {
    return error.kind() == SecureStoreError::Kind::Other &&
           std::string_view(error.what()).find(": Can't find session ") != std::string_view::npos;
}
