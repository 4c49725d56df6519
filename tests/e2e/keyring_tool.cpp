// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// Usage (inside scripts/with-keyring): keyring_tool lock | unlock | restart-locked
//
// What the desktop or another program does to the session's Secret Service (gnome-keyring,
// KWallet or KeePassXC) while the program runs, for the shell tests: lock the login
// keyring through the Secret Service, unlock it through the service's own prompt-free way
// (as any other unlocker would), or restart the service with every keyring locked (an
// automatic login).

#include "keyring_control.h"

#include <cstdio>
#include <exception>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: keyring_tool lock | unlock | restart-locked\n", stderr);
        return 2;
    }
    const std::string_view command = argv[1];
    try {
        if (command == "lock") {
            keyring_control::lockCollection(keyring_control::loginCollection());
        } else if (command == "unlock") {
            keyring_control::unlockCollection(keyring_control::loginCollection(),
                                              keyring_control::loginPassword());
        } else if (command == "restart-locked") {
            keyring_control::restartLocked();
        } else {
            std::fputs("usage: keyring_tool lock | unlock | restart-locked\n", stderr);
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "keyring_tool %s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}
