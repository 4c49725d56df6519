// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/linux/glib_handles.h"

#include <string>

// Stores `secret` as a new item under `key`, with the store's schema, in the default
// collection. A locked one fails at once as Locked (a wallet kwalletd5 holds open is
// unlocked first, without a window): storing into it would wait for the user to answer
// the unlock prompt, and every later call of the store with it. So does none at all, as
// NoKeyring (KWallet before the first wallet, KeePassXC with no database open): libsecret
// would create one through the service's prompt and wait for it, forever with KWallet,
// whose answer libsecret does not understand; the store's requestUnlock() asks the
// service to create one instead. Fails with a SecureStoreError starting with `what`.
void storeNewItem(SecretService* service, const std::string& key, SecretValue* secret,
                  const std::string& what);
