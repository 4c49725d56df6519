// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "accounts/linux/unlock_for_keys.h"

#include "accounts/linux/collection_state.h"
#include "accounts/linux/stored_copies.h"
#include "accounts/linux/unlock_request.h"

void requestUnlockOfKeys(SecretService* service, const std::set<std::string, std::less<>>& keys,
                         SecureStoreError::Keeper keeper, const std::string& what) {
    std::set<std::string> collections;
    bool anyCopy = false;
    for (const auto& key : keys) {
        for (const auto& copy : findStoredCopies(service, key, false, what)) {
            anyCopy = true;
            if (copy.locked) {
                // The item itself where the service has not allowed it to be read:
                // unlocking it has the service ask its user to allow it.
                const auto collection = collectionOf(copy.path);
                const bool notAllowed = copy.item && collectionLocked(service, collection) == false;
                collections.insert(notAllowed ? copy.path : collection);
            }
        }
    }
    if (!anyCopy) {
        const auto collection = defaultCollection(service, what);
        if (!collection) {
            requestNewCollection(
                service, keeper == SecureStoreError::Keeper::KWallet ? "kdewallet" : "Login", what);
            return;
        }
        collections.insert(g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection.get())));
    }
    if (!collections.empty()) {
        requestUnlock(service, collections, what);
    }
}
