// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/linux/secret_service_errors.h"

#include <string_view>

namespace {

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
        // The service ended before it answered, as KeePassXC now and then does under many
        // sessions ("Message recipient disconnected from message bus without replying").
        case G_DBUS_ERROR_NO_REPLY:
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

// The service's own name for a locked collection or item, as it comes from a call made
// without libsecret (before libsecret has registered its errors, GDBus leaves it unnamed).
bool isLockedRemotely(const GError* error) {
    const std::unique_ptr<gchar, FreeWith<g_free>> name(g_dbus_error_get_remote_error(error));
    return name && std::string_view(name.get()) == "org.freedesktop.Secret.Error.IsLocked";
}

bool isAccessRefused(const GError* error) {
    return matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED) || isLockedRemotely(error) ||
           matches(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED) ||
           matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED) ||
           // Nothing here cancels a call, so a cancellation is a dismissed prompt.
           matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

} // namespace

SecureStoreError storeError(const std::string& what, const GError* error) {
    auto kind = SecureStoreError::Kind::Other;
    if (isServiceMissing(error)) {
        kind = SecureStoreError::Kind::NoService;
    } else if (isAccessRefused(error)) {
        kind = SecureStoreError::Kind::Locked;
    }
    return {kind, what + ": " + error->message};
}

GObjectPtr<GDBusConnection> requireSessionBus(const std::string& what) {
    GError* rawError = nullptr;
    GObjectPtr<GDBusConnection> connection(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &rawError));
    const ErrorPtr error(rawError);
    if (!connection) {
        throw SecureStoreError(SecureStoreError::Kind::NoService,
                               what + ": no session bus: " + error->message);
    }
    // A shared connection may end the whole process when the bus goes away
    // (GLib's exit-on-close, depending on which main context created it);
    // losing the store must not take the program and the user's codes with it.
    g_dbus_connection_set_exit_on_close(connection.get(), FALSE);
    return connection;
}

std::string secretServiceOwner(GDBusConnection* connection, const std::string& what) {
    GError* rawError = nullptr;
    const VariantPtr reply(g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetNameOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &rawError));
    const ErrorPtr error(rawError);
    if (matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
        return {};
    }
    if (error) {
        throw storeError(what, error.get());
    }
    const gchar* owner = nullptr;
    g_variant_get(reply.get(), "(&s)", &owner);
    return owner;
}
