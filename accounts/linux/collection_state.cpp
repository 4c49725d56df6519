// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "accounts/linux/collection_state.h"

#include <chrono>
#include <optional>
#include <string_view>
#include <thread>

namespace {

// Asks the Secret Service over D-Bus how its collections stand, and unlocks wallets that KWallet's
// daemon already holds open. Requests go through callOrNothing on the service proxy's own
// connection, with property layered on top for reading a single property. A failed call becomes an
// empty handle, which the functions above turn into an empty optional, a skipped collection or a
// wallet left alone. Nothing is remembered between calls, so each answer is a snapshot that can be
// outdated by the time it is used.
constexpr const char* kWalletDaemon = "org.kde.kwalletd5";
constexpr const char* kCollectionInterface = "org.freedesktop.Secret.Collection";

GDBusConnection* busOf(SecretService* service) {
    return g_dbus_proxy_get_connection(G_DBUS_PROXY(service));
}

// Calls the method and returns its reply, or nothing on any failure.
VariantPtr callOrNothing(GDBusConnection* bus, const char* destination, const char* path,
                         const char* interface, const char* method, GVariant* parameters,
                         const GVariantType* replyType) {
    // Blocks the calling thread for up to the default D-Bus timeout (-1). A reply whose type
    // differs from replyType is a failure too, so callers can unpack a non-null reply without
    // checking its outer shape. The call takes over the floating parameters, so callers must not
    // free them.
    return VariantPtr(g_dbus_connection_call_sync(bus, destination, path, interface, method,
                                                  parameters, replyType, G_DBUS_CALL_FLAGS_NONE, -1,
                                                  nullptr, nullptr));
}

// The property's value as the Secret Service gives it now.
VariantPtr property(SecretService* service, const std::string& path, const char* interface,
                    const char* name) {
    // The reply type only promises a variant, not what is inside it, so callers check the type of
    // the value they get.
    const auto reply = callOrNothing(busOf(service), g_dbus_proxy_get_name(G_DBUS_PROXY(service)),
                                     path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                                     g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"));
    if (!reply) {
        return nullptr;
    }
    // Both the child and the value inside it come with a reference of their own, so each needs a
    // handle; the returned value outlives the reply.
    VariantPtr boxed(g_variant_get_child_value(reply.get(), 0));
    return VariantPtr(g_variant_get_variant(boxed.get()));
}

std::optional<bool> isLocked(SecretService* service, const std::string& collectionPath) {
    const auto locked = property(service, collectionPath, kCollectionInterface, "Locked");
    if (!locked || g_variant_is_of_type(locked.get(), G_VARIANT_TYPE_BOOLEAN) == FALSE) {
        return std::nullopt;
    }
    return g_variant_get_boolean(locked.get()) != FALSE;
}

std::optional<std::string> nameOwner(GDBusConnection* bus, const char* name) {
    const auto reply =
        callOrNothing(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "GetNameOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(s)"));
    if (!reply) {
        return std::nullopt;
    }
    const gchar* owner = nullptr;
    // "&s" lends a pointer into the reply; the return below copies the string before the reply is
    // released.
    g_variant_get(reply.get(), "(&s)", &owner);
    return owner;
}

// Whether kwalletd5 holds open the wallet that the collection shows; the collection's
// label is the wallet's name.
bool isOpenWallet(SecretService* service, const std::string& collectionPath) {
    const auto name = property(service, collectionPath, kCollectionInterface, "Label");
    if (!name || g_variant_is_of_type(name.get(), G_VARIANT_TYPE_STRING) == FALSE) {
        return false;
    }
    const auto open = callOrNothing(
        busOf(service), kWalletDaemon, "/modules/kwalletd5", "org.kde.KWallet", "isOpen",
        g_variant_new("(s)", g_variant_get_string(name.get(), nullptr)), G_VARIANT_TYPE("(b)"));
    // Stays FALSE when the daemon gives no answer, so a wallet that cannot be asked counts as
    // closed and no unlock is tried on it.
    gboolean isOpen = FALSE;
    if (open) {
        g_variant_get(open.get(), "(b)", &isOpen);
    }
    return isOpen != FALSE;
}

// Unlocks a collection that the service unlocks without asking the user, and waits (2 s
// at most) until it shows unlocked: kwalletd5 completes such a prompt at once but
// announces no Completed.
bool unlockWithoutWindow(SecretService* service, const std::string& collectionPath) {
    GDBusConnection* bus = busOf(service);
    const char* name = g_dbus_proxy_get_name(G_DBUS_PROXY(service));
    // g_variant_new_objv wants an array of C strings; the address of this one pointer serves as an
    // array of length 1.
    const auto* path = collectionPath.c_str();
    const auto reply = callOrNothing(
        bus, name, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Unlock",
        g_variant_new("(@ao)", g_variant_new_objv(&path, 1)), G_VARIANT_TYPE("(aoo)"));
    if (!reply) {
        return false;
    }
    const gchar* prompt = nullptr;
    g_variant_get(reply.get(), "(@ao&o)", nullptr, &prompt);
    // The path "/" means that the service needs no prompt. Any other path is a prompt object that
    // has to be started before the unlock goes ahead. The string is borrowed from the reply, which
    // must stay alive until here.
    if (std::string_view(prompt) != "/" &&
        !callOrNothing(bus, name, prompt, "org.freedesktop.Secret.Prompt", "Prompt",
                       g_variant_new("(s)", ""), G_VARIANT_TYPE_UNIT)) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // A collection that cannot be asked counts as still locked, so a failed question leads to
    // another try and never to a false success. The state is checked before the first sleep, so an
    // unlock that is already done returns without delay.
    while (isLocked(service, collectionPath).value_or(true)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

std::optional<bool> collectionLocked(SecretService* service, const std::string& collectionPath) {
    return isLocked(service, collectionPath);
}

std::optional<CollectionCount> countCollections(SecretService* service) {
    const auto collections = property(service, "/org/freedesktop/secrets",
                                      "org.freedesktop.Secret.Service", "Collections");
    if (!collections || g_variant_is_of_type(collections.get(), G_VARIANT_TYPE("ao")) == FALSE) {
        return std::nullopt;
    }
    CollectionCount count;
    GVariantIter iter;
    g_variant_iter_init(&iter, collections.get());
    const gchar* path = nullptr;
    while (g_variant_iter_next(&iter, "&o", &path) != FALSE) {
        ++count.listed;
        // An empty optional is not equal to false, so a collection that gives no answer is listed
        // but not counted as unlocked: one unlocked, one locked and one silent give listed 3,
        // unlocked 1.
        count.unlocked += isLocked(service, path) == false ? 1 : 0;
    }
    return count;
}

std::vector<std::string> lockedCollectionsWithoutItems(SecretService* service) {
    std::vector<std::string> hiding;
    const auto collections = property(service, "/org/freedesktop/secrets",
                                      "org.freedesktop.Secret.Service", "Collections");
    if (!collections || g_variant_is_of_type(collections.get(), G_VARIANT_TYPE("ao")) == FALSE) {
        return hiding;
    }
    GVariantIter iter;
    g_variant_iter_init(&iter, collections.get());
    const gchar* path = nullptr;
    while (g_variant_iter_next(&iter, "&o", &path) != FALSE) {
        // Here no answer counts as not locked, the reverse of the wait in unlockWithoutWindow:
        // only a collection known to be locked may be reported.
        if (!isLocked(service, path).value_or(false)) {
            continue;
        }
        const auto items = property(service, path, kCollectionInterface, "Items");
        // A failed request for the items is not taken for an empty list.
        if (items && g_variant_n_children(items.get()) == 0) {
            hiding.emplace_back(path);
        }
    }
    return hiding;
}

int unlockOpenWallets(SecretService* service, const std::set<std::string>& collectionPaths) {
    GDBusConnection* bus = busOf(service);
    if (collectionPaths.empty()) {
        return 0;
    }
    const auto secretsOwner = nameOwner(bus, "org.freedesktop.secrets");
    // Both names must belong to the same bus connection, which shows that kwalletd5 itself serves
    // the secrets. The test for an empty secretsOwner is needed because two empty optionals would
    // compare equal.
    if (!secretsOwner || nameOwner(bus, kWalletDaemon) != secretsOwner) {
        return 0;
    }
    int unlocked = 0;
    for (const auto& path : collectionPaths) {
        // The order matters: the unlock request is sent only after the wallet is known to be open.
        // A wallet that fails either step is left out of the count and the others are still tried.
        if (isOpenWallet(service, path) && unlockWithoutWindow(service, path)) {
            ++unlocked;
        }
    }
    return unlocked;
}
