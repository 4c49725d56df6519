// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// Runs inside scripts/with-keyring --prompter on an X server of its own (on_desktop.sh):
// unlocking shows GNOME Keyring's real prompt (gcr-prompter), which the test answers as
// the user does, with key presses (tests/lib/keyring-prompt). The store never sees the
// password.

#include "accounts/secure_store.h"
#include "command_output.h"
#include "keyring_control.h"
#include "readiness_calls.h"
#include "store_failure.h"
#include "test_key.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace keyring_control;

constexpr const char* kValue = R"([{"name":"bank","secret":"JBSWY3DPEHPK3PXP"}])";

// The user at the prompt: "answer" types the login keyring's password and presses Enter,
// "cancel" presses Escape. Fails unless a prompt showed and went. The prompter starts
// on demand, which a loaded machine may take a while to do.
void atThePrompt(const std::string& action) {
    const auto done = runCommand(std::string(QORU_KEYRING_PROMPT) + " " + action + " --within 30");
    ASSERT_EQ(done.exitStatus, 0) << "keyring-prompt " << action;
}

void expectLocked(const std::function<void()>& operation) {
    expectFailure(SecureStoreError::Kind::Locked, operation);
}

// After an automatic login the login keyring is locked. The read fails at once (it shows
// no prompt of its own, which would hold up every later call); the unlock shows the
// prompt and returns before it is answered; the store keeps answering meanwhile; once
// the user types the password the watch tells, and the read succeeds.
TEST(UnlockPrompt, ShowsTheKeyringsPromptAndTheWatchTellsOnceItIsAnswered) {
    const auto key = keyForThisTest();
    const auto store = makeSecureStore();
    store->writeValue(key, kValue);
    restartLocked();
    expectLocked([&] { store->readValue(key); });

    ReadinessCalls calls;
    const auto watch = watchStoreReadiness(calls.counter());
    store->requestUnlock();
    expectLocked([&] { store->readValue(key); });
    EXPECT_EQ(calls.count(), 0) << "nothing unlocked yet";

    atThePrompt("answer");
    ASSERT_TRUE(calls.waitForMoreThan(0)) << "the unlock was not heard";
    EXPECT_EQ(store->readValue(key), kValue);
}

TEST(UnlockPrompt, ACancelledPromptLeavesTheKeyringLockedAndCanBeAskedAgain) {
    const auto key = keyForThisTest();
    const auto store = makeSecureStore();
    store->writeValue(key, kValue);
    lockCollection(defaultCollection());

    store->requestUnlock();
    atThePrompt("cancel");
    expectLocked([&] { store->readValue(key); });

    ReadinessCalls calls;
    const auto watch = watchStoreReadiness(calls.counter());
    store->requestUnlock();
    atThePrompt("answer");
    ASSERT_TRUE(calls.waitForMoreThan(0));
    EXPECT_EQ(store->readValue(key), kValue);
}

// Nothing stored yet: the first write goes to the default keyring, so that one is asked
// for. The write fails at once while it is locked, without a prompt of its own.
TEST(UnlockPrompt, WithNothingStoredUnlocksTheDefaultKeyring) {
    const auto key = keyForThisTest();
    const auto store = makeSecureStore();
    lockCollection(defaultCollection());
    EXPECT_EQ(store->readValue(key), std::nullopt);
    expectLocked([&] { store->writeValue(key, kValue); });

    ReadinessCalls calls;
    const auto watch = watchStoreReadiness(calls.counter());
    store->requestUnlock();
    atThePrompt("answer");
    ASSERT_TRUE(calls.waitForMoreThan(0));
    store->writeValue(key, kValue);
    EXPECT_EQ(store->readValue(key), kValue);
}

TEST(UnlockPrompt, AnUnlockedKeyringShowsNoPrompt) {
    const auto store = makeSecureStore();
    store->writeValue(keyForThisTest(), kValue);
    store->requestUnlock();
    const auto prompt = runCommand(std::string(QORU_KEYRING_PROMPT) + " answer --within 2");
    EXPECT_NE(prompt.exitStatus, 0) << "a prompt showed for an unlocked keyring";
}

} // namespace
