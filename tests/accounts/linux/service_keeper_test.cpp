// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// Which program the Secret Service's process is, from its executable as /proc shows it.
// Against the running services: libsecret_store_locked_test and the no-keyring test.

#include "accounts/linux/service_keeper.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Keeper = SecureStoreError::Keeper;

struct Case {
    const char* path;
    Keeper keeper;
};

TEST(ServiceKeeper, TheExecutablesFileNameNamesTheProgram) {
    const std::vector<Case> cases = {
        {"/usr/bin/gnome-keyring-daemon", Keeper::GnomeKeyring},
        {"/usr/bin/kwalletd5", Keeper::KWallet},
        {"/usr/bin/kwalletd6", Keeper::KWallet},
        {"/usr/bin/ksecretd", Keeper::KWallet},
        {"/usr/bin/keepassxc", Keeper::KeePassXC},
        {"/app/bin/keepassxc", Keeper::KeePassXC},                        // Flatpak
        {"/tmp/.mount_KeePasXq3Rt/usr/bin/keepassxc", Keeper::KeePassXC}, // AppImage
        // Replaced by an upgrade while it runs.
        {"/usr/bin/kwalletd5 (deleted)", Keeper::KWallet},
        {"/usr/bin/keepassxc-proxy", Keeper::Unknown},
        {"/usr/bin/python3", Keeper::Unknown},
        {"/home/user/bin/kwalletd5.sh", Keeper::Unknown},
        {"/opt/keepassxc/", Keeper::Unknown},
        {"keepassxc", Keeper::KeePassXC},
        {"", Keeper::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keeperOfExecutable(c.path), c.keeper) << c.path;
    }
}

} // namespace
