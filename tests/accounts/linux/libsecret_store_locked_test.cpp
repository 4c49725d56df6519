// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Runs against a real Secret Service in a throwaway session: scripts/with-keyring.
// The store shows no unlock prompt of its own: while the keyring is locked its
// reads and writes fail as locked (libsecret_store_unlock_prompt_test asks for one).

#include "accounts/secure_store.h"
#include "keyring_control.h"
#include "test_key.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <glib.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

using namespace keyring_control;

constexpr const char* kValue = R"([{"name":"bank","secret":"JBSWY3DPEHPK3PXP"}])";

// Locked, in the words of the program that serves the Secret Service.
void expectLocked(const std::function<void()>& operation) {
    try {
        operation();
        ADD_FAILURE() << "the store did not fail";
    } catch (const SecureStoreError& error) {
        EXPECT_EQ(error.kind(), SecureStoreError::Kind::Locked) << error.what();
        EXPECT_EQ(error.keeper(), serviceKeeper()) << "words of another program";
        EXPECT_EQ(std::string(error.what()).find("JBSWY3DP"), std::string::npos) << error.what();
    }
}

// A locked list must not read as "nothing stored": the program would start
// empty and its next save would replace the user's accounts.
TEST(LockedSecretService, ReadsAndWritesFailAsLockedUntilUnlocked) {
    const auto key = keyForThisTest();
    const auto store = makeSecureStore();
    store->writeValue(key, kValue);
    ASSERT_EQ(store->readValue(key), kValue);

    lockCollection(defaultCollection());

    expectLocked([&] { store->readValue(key); });
    expectLocked([&] { store->writeValue(key, "[]"); });

    unlockCollection(loginCollection(), loginPassword());
    EXPECT_EQ(store->readValue(key), kValue);
}

// After an automatic login, or when gnome-keyring was restarted, the login keyring is
// loaded but locked, and its items show only hashed attributes and a generic schema.
// The program keeps running across the restart with the same store.
TEST(LockedSecretService, KeyringRestartedLockedReadsAsLockedAndKeepsTheList) {
    const auto key = keyForThisTest();
    const auto store = makeSecureStore();
    store->writeValue(key, kValue);
    const auto stored = searchItems({{"key", key}});
    ASSERT_EQ(stored.size(), 1U);

    restartLocked();

    expectLocked([&] { store->readValue(key); });
    expectLocked([&] { store->writeValue(key, "[]"); });
    expectLocked([&] { makeSecureStore()->readValue(key); });

    unlockCollection(loginCollection(), loginPassword());
    const auto restarted = searchItems({{"key", key}});
    ASSERT_EQ(restarted.size(), 1U);
    if (itemPathsOutliveTheService()) {
        EXPECT_EQ(restarted, stored);
    }
    EXPECT_EQ(itemSecret(restarted.front()), kValue);
    EXPECT_EQ(store->readValue(key), kValue);
    EXPECT_EQ(makeSecureStore()->readValue(key), kValue);

    store->writeValue(key, "[]");
    EXPECT_EQ(searchItems({{"key", key}}), restarted);
    EXPECT_EQ(itemSecret(restarted.front()), "[]");
}

// The program reads again as soon as the keyring says it unlocked, and may read while it
// unlocks: KeePassXC answers a search that came while it opened its database once it is
// open, with nothing found. No read may then say that nothing is stored.
TEST(LockedSecretService, ReadsWhileTheKeyringUnlocksNeverFindNothingStored) {
    const auto key = keyForThisTest();
    const auto store = makeSecureStore();
    store->writeValue(key, kValue);
    restartLocked();
    std::atomic<bool> unlocked = false;
    std::thread unlocker([&unlocked] {
        unlockCollection(loginCollection(), loginPassword());
        unlocked = true;
    });

    int readsOfNothing = 0;
    for (bool unlockedBefore = false; !unlockedBefore;) {
        unlockedBefore = unlocked;
        try {
            if (!store->readValue(key)) {
                ++readsOfNothing;
            }
        } catch (const SecureStoreError& error) {
            EXPECT_EQ(error.kind(), SecureStoreError::Kind::Locked) << error.what();
        }
    }
    unlocker.join();
    EXPECT_EQ(readsOfNothing, 0);
    EXPECT_EQ(store->readValue(key), kValue);
}

// The program's UI thread runs GLib's default context (Qt's event loop does) while the
// store works on a thread of its own: whatever the store's bus objects hear is handled
// there. KeePassXC announces its collection (CollectionCreated) as soon as it is started
// again, before it answers for its properties.
TEST(LockedSecretService, RestartedWhileTheDefaultContextRunsKeepsTheProcessAndTheList) {
    const auto key = keyForThisTest();
    const auto store = makeSecureStore();
    store->writeValue(key, kValue);
    std::atomic<bool> running = true;
    std::thread uiThread([&running] {
        while (running) {
            g_main_context_iteration(nullptr, FALSE);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    restartLocked();
    expectLocked([&] { store->readValue(key); });
    unlockCollection(loginCollection(), loginPassword());
    EXPECT_EQ(store->readValue(key), kValue);
    store->writeValue(key, "[]");
    EXPECT_EQ(store->readValue(key), "[]");

    running = false;
    uiThread.join();
}

} // namespace
