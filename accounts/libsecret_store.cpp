#include "accounts/secure_store.h"

#include <gio/gio.h>
#include <libsecret/secret.h>
#include <memory>
#include <optional>
#include <string>

// The store on Linux: the Secret Service (gnome-keyring, KWallet, KeePassXC...)
// through libsecret. Each key is one item of the default collection, found by
// its schema and its "key" attribute; the service keeps it encrypted at rest.
// Values go through libsecret's password calls, which take NUL-terminated
// UTF-8 text, so only such values can be stored; every JSON text from the
// account list encoder is one.

namespace {

struct ErrorFree {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct PasswordFree {
    // Wipes the copy libsecret handed over before freeing it.
    void operator()(gchar* password) const noexcept { secret_password_free(password); }
};
using PasswordPtr = std::unique_ptr<gchar, PasswordFree>;

struct ObjectUnref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};
using ConnectionPtr = std::unique_ptr<GDBusConnection, ObjectUnref>;

struct HashTableUnref {
    void operator()(GHashTable* table) const noexcept { g_hash_table_unref(table); }
};
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;

struct ItemListFree {
    void operator()(GList* items) const noexcept { g_list_free_full(items, g_object_unref); }
};
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;

constexpr const char* kKeyAttribute = "key";

const SecretSchema* schema() {
    static const SecretSchema value = {
        .name = "app.qoru.Authenticator",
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

bool matches(const GError* error, GQuark domain, int code) {
    return g_error_matches(error, domain, code) != FALSE;
}

bool isServiceMissing(const GError* error) {
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
        case G_DBUS_ERROR_SPAWN_CONFIG_INVALID:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
        case G_DBUS_ERROR_SPAWN_FILE_INVALID:
        case G_DBUS_ERROR_SPAWN_NO_MEMORY:
            return true;
        default:
            return false;
        }
    }
    // The bus connection went away under us.
    return matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED);
}

bool isAccessRefused(const GError* error) {
    return matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED) ||
           matches(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED) ||
           matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED) ||
           // Nothing here cancels a call, so a cancellation is a dismissed prompt.
           matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

SecureStoreError storeError(const std::string& what, const GError* error) {
    auto kind = SecureStoreError::Kind::Other;
    if (isServiceMissing(error)) {
        kind = SecureStoreError::Kind::NoService;
    } else if (isAccessRefused(error)) {
        kind = SecureStoreError::Kind::Locked;
    }
    return {kind, what + ": " + error->message};
}

// Connects to the session bus first, so that having no bus at all (no
// address, a dead socket, no way to start one) is told apart from the
// Secret Service's own failures.
void requireSessionBus(const std::string& what) {
    GError* rawError = nullptr;
    const ConnectionPtr connection(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &rawError));
    const ErrorPtr error(rawError);
    if (!connection) {
        throw SecureStoreError(SecureStoreError::Kind::NoService,
                               what + ": no session bus: " + error->message);
    }
    // A shared connection may end the whole process when the bus goes away
    // (GLib's exit-on-close, depending on which main context created it);
    // losing the store must not take the program and the user's codes with it.
    g_dbus_connection_set_exit_on_close(connection.get(), FALSE);
}

bool isText(const std::string& value) {
    // Also false for an embedded NUL, which the password calls would cut at.
    return g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr) != FALSE;
}

class LibsecretStore final : public SecureStore {
public:
    std::optional<otp::SecureString> readValue(const std::string& key) override {
        requireKeyText(key);
        const std::string what = "cannot read \"" + key + "\" from the Secret Service";
        requireSessionBus(what);

        GError* rawError = nullptr;
        const PasswordPtr password(secret_password_lookup_sync(
            schema(), nullptr, &rawError, kKeyAttribute, key.c_str(), nullptr));
        const ErrorPtr error(rawError);
        if (error) {
            throw storeError(what, error.get());
        }
        if (password) {
            return otp::SecureString(password.get());
        }
        // The lookup also comes back empty when the item exists but its
        // collection stayed locked (unlock prompt dismissed). Reading that as
        // "nothing stored" would let the next save replace the user's list.
        if (hasLockedItem(key, what)) {
            throw SecureStoreError(SecureStoreError::Kind::Locked,
                                   what + ": the collection holding it is locked");
        }
        return std::nullopt;
    }

    void writeValue(const std::string& key, std::string_view text) override {
        const std::string value(text);
        requireKeyText(key);
        const std::string what = "cannot store \"" + key + "\" in the Secret Service";
        if (!isText(value)) {
            throw SecureStoreError(SecureStoreError::Kind::Other,
                                   what + ": the value is not UTF-8 text without NUL characters");
        }
        requireSessionBus(what);

        const std::string label = "QORU Authenticator: " + key;
        GError* rawError = nullptr;
        const gboolean stored = secret_password_store_sync(
            schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &rawError,
            kKeyAttribute, key.c_str(), nullptr);
        const ErrorPtr error(rawError);
        if (error) {
            throw storeError(what, error.get());
        }
        if (stored == FALSE) {
            throw SecureStoreError(SecureStoreError::Kind::Locked,
                                   what + ": the Secret Service refused to store it");
        }
    }

private:
    static void requireKeyText(const std::string& key) {
        if (!isText(key)) {
            throw SecureStoreError(SecureStoreError::Kind::Other,
                                   "Secret Service key is not UTF-8 text without NUL characters");
        }
    }

    static bool hasLockedItem(const std::string& key, const std::string& what) {
        const AttributesPtr attributes(
            secret_attributes_build(schema(), kKeyAttribute, key.c_str(), nullptr));
        GError* rawError = nullptr;
        const ItemListPtr items(secret_service_search_sync(nullptr, schema(), attributes.get(),
                                                           SECRET_SEARCH_ALL, nullptr, &rawError));
        const ErrorPtr error(rawError);
        if (error) {
            throw storeError(what, error.get());
        }
        for (const GList* node = items.get(); node != nullptr; node = node->next) {
            if (secret_item_get_locked(static_cast<SecretItem*>(node->data)) != FALSE) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

std::unique_ptr<SecureStore> makeSecureStore() {
    return std::make_unique<LibsecretStore>();
}
