// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "accounts/linux/unlock_request.h"

#include "accounts/linux/secret_service_errors.h"

#include <string_view>
#include <vector>

namespace {

// Talks to the Secret Service over the D-Bus connection its proxy already holds, blocking for each
// method's reply but not for the user. Unlocking and creating a collection take the same path:
// call() sends the request, the reply names a prompt object, and a second call() has that prompt
// shown unless its path is "/", which stands for no prompt. Errors from D-Bus or libsecret are
// thrown through storeError.
constexpr const char* kServicePath = "/org/freedesktop/secrets";

// Takes over `parameters` when it is floating, as g_variant_new returns it, so callers must not
// free it. GLib reports a reply of another type than `replyType` as an error, so callers unpack
// the result unchecked.
VariantPtr call(SecretService* service, const char* path, const char* interface, const char* method,
                GVariant* parameters, const GVariantType* replyType, const std::string& what) {
    auto* proxy = G_DBUS_PROXY(service);
    GError* rawError = nullptr;
    VariantPtr reply(g_dbus_connection_call_sync(
        g_dbus_proxy_get_connection(proxy), g_dbus_proxy_get_name(proxy), path, interface, method,
        parameters, replyType, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &rawError));
    const ErrorPtr error(rawError);
    if (error) {
        throw storeError(what, error.get());
    }
    return reply;
}

} // namespace

GObjectPtr<SecretCollection> defaultCollection(SecretService* service, const std::string& what) {
    GError* rawError = nullptr;
    GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &rawError));
    const ErrorPtr error(rawError);
    // Null alone is no failure: only the error tells a failed lookup from an alias that names
    // nothing.
    if (error) {
        throw storeError(what, error.get());
    }
    return collection;
}

void requestUnlock(SecretService* service, const std::set<std::string>& collectionPaths,
                   const std::string& what) {
    std::vector<const gchar*> paths;
    paths.reserve(collectionPaths.size());
    for (const auto& path : collectionPaths) {
        paths.push_back(path.c_str());
    }
    // libsecret's unlock would wait for the prompt's answer: called directly instead.
    const auto reply = call(
        service, kServicePath, "org.freedesktop.Secret.Service", "Unlock",
        g_variant_new("(@ao)", g_variant_new_objv(paths.data(), static_cast<gssize>(paths.size()))),
        G_VARIANT_TYPE("(aoo)"), what);
    // Points into `reply` ("&o" copies nothing), so the reply must outlive the Prompt call below.
    const gchar* prompt = nullptr;
    g_variant_get(reply.get(), "(@ao&o)", nullptr, &prompt);
    if (std::string_view(prompt) == "/") {
        return; // unlocked already, or without asking the user
    }
    // No window to be transient for: the store knows none.
    call(service, prompt, "org.freedesktop.Secret.Prompt", "Prompt", g_variant_new("(s)", ""),
         G_VARIANT_TYPE_UNIT, what);
}

void requestNewCollection(SecretService* service, const std::string& label,
                          const std::string& what) {
    // Needs no clearing: g_variant_new consumes the builder when it packs the "a{sv}" argument.
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Collection.Label",
                          g_variant_new_string(label.c_str()));
    const auto reply =
        call(service, kServicePath, "org.freedesktop.Secret.Service", "CreateCollection",
             g_variant_new("(a{sv}s)", &properties, "default"), G_VARIANT_TYPE("(oo)"), what);
    const gchar* prompt = nullptr;
    g_variant_get(reply.get(), "(&o&o)", nullptr, &prompt);
    if (std::string_view(prompt) != "/") {
        call(service, prompt, "org.freedesktop.Secret.Prompt", "Prompt", g_variant_new("(s)", ""),
             G_VARIANT_TYPE_UNIT, what);
    }
}

// Cuts at the last slash: "/a/login/7" gives "/a/login", and "/a/login/", the form
// findStoredCopies gives a collection that hides its items, gives the same.
std::string collectionOf(const std::string& itemPath) {
    return itemPath.substr(0, itemPath.rfind('/'));
}
