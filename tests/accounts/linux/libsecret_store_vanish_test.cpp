// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// Runs against a real Secret Service in a throwaway session: scripts/with-keyring.
// The service ends in the middle of the store's writes, as KeePassXC now and then does
// under many sessions: the write under way fails as "no service" (the program then says
// that none is running and tries again on its schedule), and the list the service keeps is
// one that was written, whole.

#include "accounts/secure_store.h"
#include "keyring_control.h"
#include "test_key.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace keyring_control;

TEST(ServiceEndsMidWrite, TheWriteFailsAsNoServiceAndAWholeListIsKept) {
    const auto key = keyForThisTest();
    const std::string first(2000, 'A');
    const std::string second(3000, 'B');
    makeSecureStore()->writeValue(key, first);
    // On disk before the crash: KWallet writes a change only a few seconds later.
    restartLocked();
    unlockCollection(loginCollection(), loginPassword());

    std::atomic<int> written = 0;
    std::optional<SecureStoreError::Kind> failedAs;
    std::string failure;
    std::thread writer([&] {
        const auto store = makeSecureStore();
        try {
            for (bool useFirst = false;; useFirst = !useFirst) {
                store->writeValue(key, useFirst ? first : second);
                ++written;
            }
        } catch (const SecureStoreError& error) {
            failedAs = error.kind();
            failure = error.what();
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (written < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    killDaemon();
    writer.join();
    ASSERT_GE(written, 3) << "the writes did not get under way: " << failure;
    EXPECT_EQ(failedAs, SecureStoreError::Kind::NoService) << failure;

    startDaemonLocked();
    unlockCollection(loginCollection(), loginPassword());
    const auto kept = makeSecureStore()->readValue(key);
    ASSERT_TRUE(kept) << "the list was lost";
    EXPECT_TRUE(*kept == first || *kept == second) << kept->size() << " bytes";
}

} // namespace
