// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/linux/glib_handles.h"
#include "accounts/secure_store.h"

#include <string>

// The session through which secrets travel between the store and the Secret Service.

// The algorithm the store asks for first: secrets travel encrypted with a key agreed by
// Diffie-Hellman, so that other programs on the session bus that watch its messages
// (any program of the user may) see no secret. libsecret falls back to "plain" only
// where the service says it does not support it.
inline constexpr const char* kEncryptedTransfer = "dh-ietf1024-sha256-aes128-cbc-pkcs7";

// Opens the session now, before any secret is sent, rather than on the first transfer.
// KWallet refuses the store's public key when it happens to start with a zero byte
// (about one session in 256: "Client public key size is invalid"); a new session has a
// new key, so the opening is tried again, a few times. Throws SecureStoreError starting
// with `what` when no session opens.
void openTransferSession(SecretService* service, const std::string& what);

// Whether the failure is KWallet's lost session ("Can't find session ..."): it forgets,
// now and then, a session it opened a moment ago, and the call works in a new one.
bool isLostSession(const SecureStoreError& error);
