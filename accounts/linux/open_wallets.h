// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/linux/glib_handles.h"

#include <set>
#include <string>

// KWallet's Secret Service shows every wallet as locked to its clients until one of them
// asks to unlock it, even while kwalletd5 holds the wallet open (the login opened it, or
// another program did); such an unlock then completes at once, without a window. So that
// a KDE user whose wallet is open is never told it is locked, the store unlocks those.

// Unlocks, without asking the user, the collections among these that are KWallet wallets
// kwalletd5 holds open, and returns how many it unlocked. Does nothing where the Secret
// Service is not kwalletd5, or for a wallet that is closed (unlocking that would show
// KWallet's password window: requestUnlock's business). Failures unlock nothing and are
// not reported: the caller then sees the collections locked, as they are.
int unlockOpenWallets(SecretService* service, const std::set<std::string>& collectionPaths);
