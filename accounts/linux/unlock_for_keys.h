// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/linux/glib_handles.h"
#include "accounts/secure_store.h"

#include <functional>
#include <set>
#include <string>

// What the store's Unlock asks the service for, for the keys it was asked about: the
// keyrings that hold a locked copy under one of them (a copy locked in an unlocked keyring:
// the copy itself, which the service has not allowed this program to read); where there
// is no copy at all, the default keyring, where a new one would go, or, with none yet, the
// service's window that makes one, named as the service's own first one is (`keeper`:
// "kdewallet" for KWallet, which KDE's login opens). The service shows its prompt; this
// returns once it is asked to (unlock_request.h). A keyring unlocked already needs no
// prompt. Fails with a SecureStoreError starting with `what`.
void requestUnlockOfKeys(SecretService* service, const std::set<std::string, std::less<>>& keys,
                         SecureStoreError::Keeper keeper, const std::string& what);
