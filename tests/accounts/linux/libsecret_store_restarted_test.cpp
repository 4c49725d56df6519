// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Runs against a real Secret Service in a throwaway session: scripts/with-keyring.
// The program starts after an automatic login, or after gnome-keyring was restarted:
// the login keyring is loaded but locked, and its items show only hashed attributes and
// a generic schema. This process uses no Secret Service before the restart, like a
// program started afterwards; libsecret_store_locked_test covers a program that keeps
// running across one.

#include "accounts/secure_store.h"
#include "keyring_control.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace keyring_control;

TEST(KeyringRestartedLocked, StoredListReadsAsLockedNeverAsNothingUntilUnlocked) {
    const std::string key = "totp_accounts";
    const std::string list = R"([{"name":"bank","secret":"JBSWY3DPEHPK3PXP"}])";
    // As an earlier run of the program stored it.
    const auto item = createItem(loginCollection(), "QORU Authenticator: totp_accounts",
                                 {{"xdg:schema", "app.qoru.Authenticator"}, {"key", key}}, list);
    restartLocked();

    const auto store = makeSecureStore();
    try {
        const auto value = store->readValue(key);
        ADD_FAILURE() << (value ? "the read succeeded" : "the list read as nothing stored");
    } catch (const SecureStoreError& error) {
        EXPECT_EQ(error.kind(), SecureStoreError::Kind::Locked) << error.what();
    }
    EXPECT_THROW(store->writeValue(key, "[]"), SecureStoreError);

    unlockCollection(loginCollection(), loginPassword());
    EXPECT_EQ(searchItems({{"key", key}}), std::vector<std::string>{item});
    EXPECT_EQ(store->readValue(key), list);
}

} // namespace
