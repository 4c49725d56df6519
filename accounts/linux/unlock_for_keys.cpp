// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "accounts/linux/unlock_for_keys.h"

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
                collections.insert(notAllowed(service, copy) ? copy.path : collectionOf(copy.path));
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
