// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Runs against a real Secret Service in a throwaway session: scripts/with-keyring.

#include "accounts/secure_store.h"
#include "command_output.h"
#include "readiness_calls.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <glib.h>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <thread>

namespace {

pid_t sessionBusPid() {
    const auto reply = runCommand("dbus-send --session --print-reply --dest=org.freedesktop.DBus / "
                                  "org.freedesktop.DBus.GetConnectionUnixProcessID "
                                  "string:org.freedesktop.DBus");
    std::smatch match;
    if (reply.exitStatus != 0 ||
        !std::regex_search(reply.text, match, std::regex(R"(uint32 (\d+))"))) {
        throw std::runtime_error("cannot find the session bus process");
    }
    return static_cast<pid_t>(std::stol(match[1].str()));
}

// GLib ends a process whose shared session bus connection is closed by the
// other side, once its main loop notices. Losing the store must not end the
// program showing the codes. The readiness watch, on a connection of its own, then
// waits without calling or spinning, and ends when asked.
TEST(SecretServiceBusLoss, StoreReportsNoServiceAndTheProcessLivesOn) {
    ReadinessCalls calls;
    auto watch = watchStoreReadiness(calls.counter());
    const auto store = makeSecureStore();
    store->writeValue("totp_accounts", "[]");
    ASSERT_EQ(store->readValue("totp_accounts"), "[]");
    // KWallet and KeePassXC tell of the collection the write unlocked.
    const int callsWithTheBus = calls.waitForQuiet();

    ASSERT_EQ(kill(sessionBusPid(), SIGKILL), 0);
    // Run GLib's default main loop for a while, as the Qt event loop does in
    // the program, so that the connection's "closed" handling really runs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    try {
        store->writeValue("totp_accounts", "[]");
        FAIL() << "the write succeeded without a bus";
    } catch (const SecureStoreError& error) {
        EXPECT_EQ(error.kind(), SecureStoreError::Kind::NoService) << error.what();
    }

    const auto processorBefore = std::clock();
    EXPECT_EQ(calls.waitForQuiet(), callsWithTheBus);
    EXPECT_LT(static_cast<double>(std::clock() - processorBefore) / CLOCKS_PER_SEC, 0.5)
        << "the watch spins without its bus";
    watch.reset();
}

} // namespace
