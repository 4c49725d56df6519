// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// Runs against a real gnome-keyring in a throwaway session: scripts/with-keyring.
// The watch hears what the Secret Service says when the store may have become ready, the
// way another program (the desktop's unlock prompt, a keyring manager) changes it.

#include "accounts/secure_store.h"
#include "keyring_control.h"
#include "readiness_calls.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace keyring_control;

TEST(ReadinessWatch, CallsWhenAnotherProgramUnlocksTheCollection) {
    lockCollection(loginCollection());
    ReadinessCalls calls;
    const auto watch = watchStoreReadiness(calls.counter());
    unlockCollection(loginCollection(), loginPassword());
    EXPECT_TRUE(calls.waitForMoreThan(0));
}

// The service appears after the watch started (it is started on demand, or the desktop
// starts it late), or the daemon is restarted while the program runs: the watch hears it,
// and then hears the new daemon's unlock.
TEST(ReadinessWatch, CallsWhenTheSecretServiceAppearsAndHearsTheNewDaemon) {
    struct Appearance {
        const char* name;
        std::function<void()> beforeWatch;
        std::function<void()> afterWatch;
    };
    const std::vector<Appearance> appearances = {
        {"started after the watch", stopDaemon, startDaemonLocked},
        {"restarted during a run", [] {}, restartLocked},
    };
    for (const auto& appearance : appearances) {
        appearance.beforeWatch();
        ReadinessCalls calls;
        const auto watch = watchStoreReadiness(calls.counter());
        appearance.afterWatch();
        ASSERT_TRUE(calls.waitForMoreThan(0)) << appearance.name << ": not heard";

        const auto seen = calls.waitForQuiet();
        unlockCollection(loginCollection(), loginPassword());
        EXPECT_TRUE(calls.waitForMoreThan(seen))
            << appearance.name << ": the new daemon's unlock was not heard";
    }
}

// gnome-keyring says nothing on the bus when the alias moves.
TEST(ReadinessWatch, CallsWhenTheDefaultCollectionChanges) {
    if (serviceName() != "gnome-keyring") {
        // Neither keeps a record of the alias the watch could see, nor announces its move.
        GTEST_SKIP() << serviceName() << " announces no move of the default collection";
    }
    const auto second = createCollection("second", "another password");
    ReadinessCalls calls;
    const auto watch = watchStoreReadiness(calls.counter());
    setDefaultCollection(second);
    EXPECT_TRUE(calls.waitForMoreThan(0));
    setDefaultCollection(loginCollection());
}

// The watch waits, it does not poll: nothing happening calls nothing and costs no time
// on the processor, and a burst of signals ends in a call or two, not a stream.
TEST(ReadinessWatch, StaysQuietWhenNothingHappens) {
    ReadinessCalls calls;
    const auto watch = watchStoreReadiness(calls.counter());
    const auto processorBefore = std::clock();
    EXPECT_EQ(calls.waitForQuiet(), 0);
    const auto processorSeconds =
        static_cast<double>(std::clock() - processorBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(processorSeconds, 0.5) << "the watch spins";

    lockCollection(loginCollection());
    unlockCollection(loginCollection(), loginPassword());
    ASSERT_TRUE(calls.waitForMoreThan(0));
    EXPECT_LE(calls.waitForQuiet(), 3);
}

TEST(ReadinessWatch, NeverCallsOnceDestroyed) {
    auto destroyedCalls = std::make_unique<ReadinessCalls>();
    auto destroyed = watchStoreReadiness(destroyedCalls->counter());
    destroyed.reset();
    ReadinessCalls calls;
    const auto watch = watchStoreReadiness(calls.counter());

    lockCollection(loginCollection());
    unlockCollection(loginCollection(), loginPassword());
    ASSERT_TRUE(calls.waitForMoreThan(0)) << "the unlock was not heard at all";
    calls.waitForQuiet();
    EXPECT_EQ(destroyedCalls->count(), 0);
}

// No bus to listen on: the watch waits without a word, and ends when asked.
TEST(ReadinessWatchWithoutBus, NeitherCrashesNorCallsNorSpins) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(bus, nullptr) << "run under scripts/with-keyring";
    const std::string address = bus;
    ReadinessCalls calls;
    for (const char* noBus : {"unix:path=/nonexistent/qoru-no-bus", "nonsense"}) {
        ASSERT_EQ(setenv("DBUS_SESSION_BUS_ADDRESS", noBus, 1), 0);
        const auto processorBefore = std::clock();
        auto watch = watchStoreReadiness(calls.counter());
        EXPECT_EQ(calls.waitForQuiet(), 0) << noBus;
        EXPECT_LT(static_cast<double>(std::clock() - processorBefore) / CLOCKS_PER_SEC, 0.5)
            << noBus;
        watch.reset();
    }
    ASSERT_EQ(setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1), 0);
}

} // namespace
