// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/linux/glib_handles.h"
#include "accounts/secure_store.h"
#include "otp/secure_string.h"

#include <optional>
#include <string>
#include <vector>

// The items of the Secret Service that hold a value under one key of this program: its
// copies of that value, one per keyring at most unless something else made more.

inline constexpr const char* kSchemaName = "app.qoru.Authenticator";
inline constexpr const char* kKeyAttribute = "key";

// The schema new items are stored with: its name plus the "key" attribute.
const SecretSchema* storeSchema();

struct StoredCopy {
    // None for a locked collection that shows none of its items (KeePassXC's locked
    // database): a copy may be there, unseen. Its path is then the collection's, with "/".
    GObjectPtr<SecretItem> item;
    std::string path; // the item's D-Bus object path, which names it for its whole life
    bool locked = false;
    // Seconds since the epoch. A locked item may not tell (gnome-keyring reports 0 for
    // items of a keyring loaded but never unlocked): such an item counts as the newest.
    guint64 modified = 0;
};

// Every copy under the key, in every collection, newest first; equal times in the order of
// their paths, so that the same copy comes first every time. Found by the "key" attribute
// alone: a keyring loaded but never unlocked shows only hashed attributes and a generic
// schema, so a search that names our schema would miss its items. Unlocked items that
// name another schema belong to another program and are left out; locked ones cannot
// tell and are kept. Locked collections are left locked, and never prompted for: their
// copies come back with `locked` set, and so does each locked collection that lists no
// item (it may hide one, the newest). The one exception needs no
// prompt: a wallet kwalletd5 holds open is unlocked (collection_state.h). With `loadSecrets`, the
// values of the unlocked copies are fetched too (secret_item_get_secret), and no other program's.
// Fails with a SecureStoreError starting with `what`.
std::vector<StoredCopy> findStoredCopies(SecretService* service, const std::string& key,
                                         bool loadSecrets, const std::string& what);

// The value libsecret fetched for an unlocked copy, or nothing if it has none (the item
// was locked again since the search, or its transfer did not decrypt).
std::optional<otp::SecureString> loadedValue(const StoredCopy& copy);

// Whether a locked copy is one the service has not allowed this program to read: an item
// that shows locked in a collection that does not (KeePassXC, set to confirm each access,
// shows its entries locked to each program until its user allows it).
bool notAllowed(SecretService* service, const StoredCopy& copy);

// A locked copy's error: NotAllowed where notAllowed() says so, else Locked. Its message
// starts with `what`.
SecureStoreError lockedError(SecretService* service, const StoredCopy& copy,
                             const std::string& what);
