// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "accounts/linux/open_wallets.h"

#include <memory>
#include <optional>

namespace {

// Picks out the collections whose wallets are already open and asks the Secret Service to unlock
// just those. It first compares bus owners to see that one process serves both names, then asks
// for each collection's label and passes it to the wallet daemon as a wallet name. D-Bus calls
// made directly here share one helper that turns a failure into an empty reply, so a question left
// unanswered counts as "not open" and the collection stays as it was.
constexpr const char* kWalletDaemon = "org.kde.kwalletd5";

// Calls the method and returns its reply, or nothing on any failure.
VariantPtr callOrNothing(GDBusConnection* bus, const char* destination, const char* path,
                         const char* interface, const char* method, GVariant* parameters,
                         const GVariantType* replyType) {
    // GDBus checks the reply against replyType and fails on a mismatch, so a non-null reply can be
    // unpacked with the matching format string without further checks.
    return VariantPtr(g_dbus_connection_call_sync(bus, destination, path, interface, method,
                                                  parameters, replyType, G_DBUS_CALL_FLAGS_NONE, -1,
                                                  nullptr, nullptr));
}

std::optional<std::string> nameOwner(GDBusConnection* bus, const char* name) {
    const auto reply =
        callOrNothing(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "GetNameOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(s)"));
    if (!reply) {
        return std::nullopt;
    }
    // "&s" borrows the text from the reply; the returned std::string copies it before the reply is
    // released.
    const gchar* owner = nullptr;
    g_variant_get(reply.get(), "(&s)", &owner);
    return owner;
}

// Whether kwalletd5 holds open the wallet that the collection shows; its label is the
// wallet's name.
bool isOpenWallet(GDBusConnection* bus, const std::string& serviceName,
                  const std::string& collectionPath) {
    const auto label = callOrNothing(
        bus, serviceName.c_str(), collectionPath.c_str(), "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Label"), G_VARIANT_TYPE("(v)"));
    if (!label) {
        return false;
    }
    // Properties.Get wraps its value in a variant: child 0 of "(v)" is that wrapper, and the next
    // line takes out the label itself.
    const VariantPtr boxed(g_variant_get_child_value(label.get(), 0));
    const VariantPtr name(g_variant_get_variant(boxed.get()));
    if (!g_variant_is_of_type(name.get(), G_VARIANT_TYPE_STRING)) {
        return false;
    }
    const auto open =
        callOrNothing(bus, kWalletDaemon, "/modules/kwalletd5", "org.kde.KWallet", "isOpen",
                      g_variant_new("(@s)", g_variant_ref(name.get())), G_VARIANT_TYPE("(b)"));
    // Stays FALSE when the call fails, so an unanswered question counts as a closed wallet.
    gboolean isOpen = FALSE;
    if (open) {
        g_variant_get(open.get(), "(b)", &isOpen);
    }
    return isOpen != FALSE;
}

// Gives the two-argument g_list_free_full the one-argument form used as the deleter for the
// collections list.
void freeObjectList(GList* objects) {
    g_list_free_full(objects, g_object_unref);
}

} // namespace

int unlockOpenWallets(SecretService* service, const std::set<std::string>& collectionPaths) {
    auto* proxy = G_DBUS_PROXY(service);
    GDBusConnection* bus = g_dbus_proxy_get_connection(proxy);
    const auto secretsOwner = nameOwner(bus, "org.freedesktop.secrets");
    // Two missing owners would compare equal, so a missing secrets owner is ruled out before the
    // comparison. With ":1.42" for both names the work goes on; with ":1.42" and ":1.57" it ends
    // at 0.
    if (collectionPaths.empty() || !secretsOwner || nameOwner(bus, kWalletDaemon) != secretsOwner) {
        return 0;
    }
    // The service's own collection objects, whose Locked the unlock updates.
    if (secret_service_load_collections_sync(service, nullptr, nullptr) == FALSE) {
        return 0;
    }
    const std::unique_ptr<GList, FreeWith<freeObjectList>> collections(
        secret_service_get_collections(service));
    GList* objects = nullptr;
    for (GList* node = collections.get(); node != nullptr; node = node->next) {
        const std::string path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(node->data));
        if (collectionPaths.contains(path) && isOpenWallet(bus, *secretsOwner, path)) {
            // Adds the pointer without a reference of its own; `collections` keeps the object
            // alive until the function returns.
            objects = g_list_prepend(objects, node->data);
        }
    }
    const ListPtr list(objects);
    if (list == nullptr) {
        return 0;
    }
    // The wallet is open, so KWallet answers the prompt at once, without a window.
    GList* unlocked = nullptr;
    // A failed call leaves `unlocked` null, which frees as an empty list, and a negative count is
    // returned as 0.
    const gint count = secret_service_unlock_sync(service, list.get(), nullptr, &unlocked, nullptr);
    g_list_free_full(unlocked, g_object_unref);
    return count > 0 ? count : 0;
}
