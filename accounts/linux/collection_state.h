// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/linux/glib_handles.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

// What the Secret Service's collections show now, asked of the service itself on every
// call rather than read from libsecret's objects, whose cached properties some services
// never update (KWallet announces no item's change of Locked). No call shows a prompt.
// Failures are not reported: a collection that cannot be asked counts as it showed last.

// The locked collections that list no item at all. KeePassXC lists a locked database's
// entries only once it is unlocked, so a copy may be in one, unseen.
std::vector<std::string> lockedCollectionsWithoutItems(SecretService* service);

// Whether the collection shows locked now; nothing when it cannot be asked.
std::optional<bool> collectionLocked(SecretService* service, const std::string& collectionPath);

// How many collections the service lists, and how many of them are unlocked; nothing
// when the service cannot be asked.
struct CollectionCount {
    int listed = 0;
    int unlocked = 0;
};
std::optional<CollectionCount> countCollections(SecretService* service);

// KWallet's Secret Service shows every wallet as locked to its clients until one of them
// asks to unlock it, even while kwalletd5 holds the wallet open (the login opened it, or
// another program did); such an unlock then completes at once, without a window. So that
// a KDE user whose wallet is open is never told it is locked, the store unlocks those:
// of these collections, the wallets kwalletd5 holds open, and returns how many it
// unlocked. Does nothing where the Secret Service is not kwalletd5, or for a wallet that
// is closed (unlocking that would show KWallet's password window: requestUnlock's
// business).
int unlockOpenWallets(SecretService* service, const std::set<std::string>& collectionPaths);
