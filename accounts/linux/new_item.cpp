// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "accounts/linux/new_item.h"

#include "accounts/linux/collection_state.h"
#include "accounts/linux/secret_service_errors.h"
#include "accounts/linux/stored_copies.h"
#include "accounts/linux/unlock_request.h"
#include "accounts/secure_store.h"

// Looks up the default collection, tries a silent unlock if it is locked, then builds the
// attributes and label and hands the secret to libsecret. Both checks come before the store call
// because they throw at once where that call could wait on a prompt. A failure found here leaves
// as a SecureStoreError; a normal return means the item was stored.
void storeNewItem(SecretService* service, const std::string& key, SecretValue* secret,
                  const std::string& what) {
    const auto collection = defaultCollection(service, what);
    if (!collection) {
        throw SecureStoreError(SecureStoreError::Kind::NoKeyring,
                               what + ": there is no keyring to keep it in yet");
    }
    // The unlock is tried only when the collection is locked. A count of 0 means nothing was
    // unlocked, so storing stops here; 1 lets it go on.
    if (secret_collection_get_locked(collection.get()) != FALSE &&
        unlockOpenWallets(service,
                          {g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection.get()))}) == 0) {
        throw SecureStoreError(SecureStoreError::Kind::Locked,
                               what + ": the keyring to keep it in is locked");
    }
    const HashTablePtr attributes(
        secret_attributes_build(storeSchema(), kKeyAttribute, key.c_str(), nullptr));
    const std::string label = "QORU Authenticator: " + key;
    GError* rawError = nullptr;
    const gboolean stored = secret_service_store_sync(service, storeSchema(), attributes.get(),
                                                      SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                      secret, nullptr, &rawError);
    const ErrorPtr error(rawError);
    if (error) {
        throw storeError(what, error.get());
    }
    // Reached when the call returned FALSE but set no error, so there is no GLib message to add.
    if (stored == FALSE) {
        throw SecureStoreError(SecureStoreError::Kind::Locked,
                               what + ": the Secret Service refused to store it");
    }
}
