// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// Runs against a real Secret Service in a throwaway session: scripts/with-keyring.
// The user has no keyring yet: KWallet before its first wallet, KeePassXC with no
// database open. The service then names no default collection, and would make one only
// through its own prompt (KWallet's new-wallet window, KeePassXC's new database).

#include "accounts/secure_store.h"
#include "keyring_control.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace keyring_control;

TEST(NoKeyringYet, AWriteFailsAtOnceAsNoKeyringAndAnUnlockAsksTheServiceForOne) {
    startWithoutKeyring();
    if (defaultCollection() != "/") {
        GTEST_SKIP() << serviceName() << " makes a default keyring by itself";
    }
    const std::string key = "totp_accounts";
    const auto store = makeSecureStore();
    EXPECT_EQ(store->readValue(key), std::nullopt);

    // Waiting for the service's prompt would hold up every later call of the store: with
    // KWallet for ever, since libsecret does not understand its answer.
    try {
        store->writeValue(key, "[]");
        ADD_FAILURE() << "the write succeeded without a keyring";
    } catch (const SecureStoreError& error) {
        EXPECT_EQ(error.kind(), SecureStoreError::Kind::NoKeyring) << error.what();
        EXPECT_EQ(error.keeper(), serviceKeeper()) << "told in the words of another program";
    }
    // Shows the service's own prompt for a new keyring, and returns before the answer.
    EXPECT_NO_THROW(store->requestUnlock());
    EXPECT_EQ(defaultCollection(), "/") << "nothing was made without the user";
}

} // namespace
