// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Runs against a real Secret Service in a throwaway session: scripts/with-keyring.
// The user has a second keyring, so the stored list may have a copy in each; the store
// must read the newest and write back to the very item it read, whichever keyring is
// the default.

#include "accounts/secure_store.h"
#include "keyring_control.h"
#include "test_key.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace keyring_control;

class SeveralKeyrings : public testing::Test {
protected:
    static void SetUpTestSuite() { second = createCollection("Second", kSecondPassword); }
    void TearDown() override {
        setDefaultCollection(loginCollection());
        unlockCollection(loginCollection(), loginPassword());
        unlockCollection(second, kSecondPassword);
    }

    // Attributes of a copy of the value, as this program stores them.
    [[nodiscard]] std::map<std::string, std::string> copyAttributes() const {
        return {{"xdg:schema", "app.qoru.Authenticator"}, {"key", key()}};
    }
    [[nodiscard]] std::vector<std::string> copies() const { return searchItems({{"key", key()}}); }

    // The service keeps modification times in whole seconds.
    static void waitForTheNextSecond() {
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }

    [[nodiscard]] const std::string& key() const { return key_; }

    static constexpr const char* kSecondPassword = "second keyring password";
    static inline std::string second;

private:
    std::string key_ = keyForThisTest();
};

void expectLockedRead(SecureStore& store, const std::string& key) {
    try {
        store.readValue(key);
        ADD_FAILURE() << "the read succeeded";
    } catch (const SecureStoreError& error) {
        EXPECT_EQ(error.kind(), SecureStoreError::Kind::Locked) << error.what();
    }
}

TEST_F(SeveralKeyrings, WritesGoToTheItemReadAfterTheDefaultMoved) {
    makeSecureStore()->writeValue(key(), "first");
    const auto stored = copies();
    ASSERT_EQ(stored.size(), 1U);
    ASSERT_EQ(collectionOf(stored.front()), loginCollection());

    setDefaultCollection(second);
    const auto store = makeSecureStore();
    ASSERT_EQ(store->readValue(key()), "first");
    store->writeValue(key(), "second");

    EXPECT_EQ(copies(), stored);
    EXPECT_EQ(itemSecret(stored.front()), "second");
    EXPECT_EQ(makeSecureStore()->readValue(key()), "second");

    // A write with no read before it looks for the item too.
    makeSecureStore()->writeValue(key(), "third");
    EXPECT_EQ(copies(), stored);
    EXPECT_EQ(makeSecureStore()->readValue(key()), "third");
}

TEST_F(SeveralKeyrings, ReadsTheNewestCopyAndWritesOnlyThatOne) {
    const auto older = createItem(loginCollection(), "older", copyAttributes(), "older list");
    const auto olderTwin = createItem(loginCollection(), "older", copyAttributes(), "older list");
    const auto newerTwin = createItem(loginCollection(), "newer", copyAttributes(), "newer list");
    waitForTheNextSecond();
    const auto newest = createItem(second, "newest", copyAttributes(), "newer list");

    const auto store = makeSecureStore();
    EXPECT_EQ(store->readValue(key()), "newer list");
    EXPECT_EQ(store->otherValues(key()), std::vector<otp::SecureString>{"older list"});

    store->writeValue(key(), "changed");
    EXPECT_EQ(itemSecret(newest), "changed");
    EXPECT_EQ(itemSecret(older), "older list");
    EXPECT_EQ(itemSecret(olderTwin), "older list");
    EXPECT_EQ(itemSecret(newerTwin), "newer list");
    EXPECT_EQ(makeSecureStore()->readValue(key()), "changed");
}

// An older copy must not stand in for a newer one the user has not unlocked.
TEST_F(SeveralKeyrings, NewestCopyInALockedKeyringReadsAsLocked) {
    createItem(loginCollection(), "older", copyAttributes(), "older list");
    waitForTheNextSecond();
    createItem(second, "newest", copyAttributes(), "newest list");
    const auto store = makeSecureStore();

    lockCollection(loginCollection());
    if (lockedItemsAreListed()) {
        EXPECT_EQ(store->readValue(key()), "newest list");
        EXPECT_EQ(store->otherValues(key()), std::vector<otp::SecureString>{});
    } else {
        // The locked keyring hides its copies, and one of them could be newer.
        expectLockedRead(*store, key());
    }

    unlockCollection(loginCollection(), loginPassword());
    lockCollection(second);
    expectLockedRead(*store, key());
}

} // namespace
