// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/linux/stored_copies.h"

#include "accounts/linux/collection_state.h"
#include "accounts/linux/secret_service_errors.h"
#include "accounts/linux/unlock_request.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <set>
#include <thread>
#include <tuple>

namespace {

// A list that owns a reference to each of its items, as searches return them.
struct ItemListFree {
    void operator()(GList* items) const noexcept { g_list_free_full(items, g_object_unref); }
};
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;

constexpr const char* kSchemaAttribute = "xdg:schema";

bool belongsToAnotherProgram(SecretItem* item) {
    const HashTablePtr attributes(secret_item_get_attributes(item));
    const auto* schemaName =
        static_cast<const gchar*>(g_hash_table_lookup(attributes.get(), kSchemaAttribute));
    return schemaName != nullptr && g_strcmp0(schemaName, kSchemaName) != 0;
}

// Larger is newer; a locked item that hides its time could be the newest of all.
guint64 recency(const StoredCopy& copy) {
    return copy.locked && copy.modified == 0 ? std::numeric_limits<guint64>::max() : copy.modified;
}

// Fetches the values of the unlocked copies in one call; other programs' items found by
// the search never have theirs fetched.
void loadValues(const std::vector<StoredCopy>& copies, const std::string& what) {
    GList* unlocked = nullptr;
    for (const auto& copy : copies) {
        if (!copy.locked) {
            unlocked = g_list_prepend(unlocked, copy.item.get());
        }
    }
    if (unlocked == nullptr) {
        return;
    }
    const ListPtr list(unlocked);
    GError* rawError = nullptr;
    secret_item_load_secrets_sync(list.get(), nullptr, &rawError);
    const ErrorPtr error(rawError);
    if (error) {
        throw storeError(what, error.get());
    }
}

// A search that failed. KeePassXC answers no search while none of its databases is
// unlocked: it shows its own unlock window and waits for the user, past the call's time
// limit. That is a locked store (or, with no database open, one with no keyring yet), which
// its user unlocks in that window or through requestUnlock, not a failed one.
SecureStoreError searchError(SecretService* service, const std::string& what, const GError* error) {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) != FALSE) {
        const auto count = countCollections(service);
        if (count && count->unlocked == 0) {
            const auto kind = count->listed == 0 ? SecureStoreError::Kind::NoKeyring
                                                 : SecureStoreError::Kind::Locked;
            return {kind, what + ": no keyring is unlocked, and the Secret Service did not answer "
                                 "the search in time (waiting for its user to unlock one)"};
        }
    }
    return storeError(what, error);
}

// The copies the service lists under the key, in no order.
std::vector<StoredCopy> searchCopies(SecretService* service, const std::string& key,
                                     const std::string& what) {
    const HashTablePtr attributes(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(attributes.get(), g_strdup(kKeyAttribute), g_strdup(key.c_str()));
    // Never SECRET_SEARCH_UNLOCK: it would wait for the user to answer the unlock prompt,
    // and every later call of the store with it. requestUnlock() asks instead.
    const auto flags = SECRET_SEARCH_ALL;
    GError* rawError = nullptr;
    // No schema: libsecret would add its name to the attributes searched for.
    const ItemListPtr items(
        secret_service_search_sync(service, nullptr, attributes.get(), flags, nullptr, &rawError));
    const ErrorPtr error(rawError);
    if (error) {
        throw searchError(service, what, error.get());
    }

    std::vector<StoredCopy> copies;
    for (GList* node = items.get(); node != nullptr; node = node->next) {
        auto* item = static_cast<SecretItem*>(node->data);
        const bool locked = secret_item_get_locked(item) != FALSE;
        if (!locked && belongsToAnotherProgram(item)) {
            continue;
        }
        copies.push_back({.item = GObjectPtr<SecretItem>(SECRET_ITEM(g_object_ref(item))),
                          .path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(item)),
                          .locked = locked,
                          .modified = secret_item_get_modified(item)});
    }
    return copies;
}

// The copies under the key, searched for again while a collection that hid its items
// when a search began shows them unlocked once it returns: KeePassXC answers a search that
// came while it opened its database only once it is open, with nothing found, and that
// would read as nothing stored. Such collections, where they still unlock during the last
// search allowed, are added to `unsettled`: a copy may be there, unseen.
std::vector<StoredCopy> searchSettledCopies(SecretService* service, const std::string& key,
                                            const std::string& what,
                                            std::vector<std::string>& unsettled) {
    constexpr int kSearches = 5;
    for (int search = 1;; ++search) {
        auto hidingBefore = lockedCollectionsWithoutItems(service);
        auto copies = searchCopies(service, key, what);
        const auto hidingAfter = lockedCollectionsWithoutItems(service);
        std::erase_if(hidingBefore, [&](const std::string& collection) {
            return std::ranges::find(hidingAfter, collection) != hidingAfter.end();
        });
        if (hidingBefore.empty() || search == kSearches) {
            unsettled = std::move(hidingBefore);
            return copies;
        }
    }
}

} // namespace

const SecretSchema* storeSchema() {
    static const SecretSchema value = {
        .name = kSchemaName,
        .flags = SECRET_SCHEMA_NONE,
        .attributes = {{kKeyAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING},
                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        .reserved = 0,
        .reserved1 = nullptr,
        .reserved2 = nullptr,
        .reserved3 = nullptr,
        .reserved4 = nullptr,
        .reserved5 = nullptr,
        .reserved6 = nullptr,
        .reserved7 = nullptr,
    };
    return &value;
}

std::vector<StoredCopy> findStoredCopies(SecretService* service, const std::string& key,
                                         bool loadSecrets, const std::string& what) {
    std::vector<std::string> unsettled;
    auto copies = searchSettledCopies(service, key, what, unsettled);
    // A wallet KWallet holds open is unlocked without asking, and searched again.
    std::set<std::string> locked;
    for (const auto& copy : copies) {
        if (copy.locked) {
            locked.insert(copy.path.substr(0, copy.path.rfind('/')));
        }
    }
    if (unlockOpenWallets(service, locked) > 0) {
        // KWallet may go on showing an item locked for a moment after its wallet unlocked
        // (while another client's session closes): searched again, for a second at most.
        for (int attempt = 0; attempt < 20; ++attempt) {
            copies = searchCopies(service, key, what);
            if (std::ranges::none_of(copies, &StoredCopy::locked)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // A locked collection that lists no item may hide a copy newer than any listed.
    for (auto& collection : lockedCollectionsWithoutItems(service)) {
        if (unlockOpenWallets(service, {collection}) > 0) {
            return findStoredCopies(service, key, loadSecrets, what);
        }
        copies.push_back({.item = nullptr, .path = collection + "/", .locked = true});
    }
    for (auto& collection : unsettled) {
        copies.push_back({.item = nullptr, .path = collection + "/", .locked = true});
    }
    if (loadSecrets) {
        loadValues(copies, what);
    }
    std::ranges::sort(copies, [](const StoredCopy& a, const StoredCopy& b) {
        return std::forward_as_tuple(recency(b), a.path) <
               std::forward_as_tuple(recency(a), b.path);
    });
    return copies;
}

std::optional<otp::SecureString> loadedValue(const StoredCopy& copy) {
    const SecretValuePtr value(secret_item_get_secret(copy.item.get()));
    if (!value) {
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return otp::SecureString(std::string_view(bytes, length));
}

bool notAllowed(SecretService* service, const StoredCopy& copy) {
    return copy.item && collectionLocked(service, collectionOf(copy.path)) == false;
}

SecureStoreError lockedError(SecretService* service, const StoredCopy& copy,
                             const std::string& what) {
    if (notAllowed(service, copy)) {
        return {SecureStoreError::Kind::NotAllowed,
                what + ": the Secret Service has not allowed this program to read it"};
    }
    return {SecureStoreError::Kind::Locked, what + ": the keyring holding it is locked"};
}
