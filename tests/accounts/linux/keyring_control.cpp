// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "keyring_control.h"

#include "command_output.h"

#include <algorithm>
#include <cstdlib>
#include <gio/gio.h>
#include <memory>
#include <stdexcept>

namespace keyring_control {
namespace {

// Drives the Secret Service of a test session from outside the store under test: it starts and
// stops the service, locks and unlocks collections, and creates, finds and reads items. Requests
// take one of two ways, a control script run through the shell or a direct D-Bus call through
// Client, and the service name from the environment decides where the two differ. Each function
// that talks D-Bus makes its own Client, so a connection and its session last for one operation.
// Failures surface as std::runtime_error.
constexpr const char* kBusName = "org.freedesktop.secrets";
constexpr const char* kServicePath = "/org/freedesktop/secrets";
constexpr const char* kServiceInterface = "org.freedesktop.Secret.Service";
// gnome-keyring's own interface, which takes a collection's password in the call instead of asking
// for it in a window. It is used only after isGnomeKeyring() has said yes.
constexpr const char* kInternalInterface =
    "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface";

// Releases one full reference. What goes into a VariantPtr must therefore be owned, such as a
// call's reply or a child value, and not a floating variant that another call will consume.
struct VariantUnref {
    void operator()(GVariant* variant) const noexcept { g_variant_unref(variant); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

struct ObjectUnref {
    void operator()(GDBusConnection* connection) const noexcept { g_object_unref(connection); }
};

// A private bus connection with a "plain" Secret Service session on it: secrets travel
// unencrypted, which is fine inside a test's own bus.
class Client {
public:
    // Opens a new connection instead of the one g_bus_get_sync shares within a process, so the
    // service sees every Client as a separate caller. The message-bus flag makes GDBus register
    // with the bus, without which calls to named services would not be routed.
    Client() {
        GError* error = nullptr;
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (address == nullptr) {
            throw std::runtime_error("no DBUS_SESSION_BUS_ADDRESS: run under scripts/with-keyring");
        }
        connection_.reset(g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error));
        check(error, "connecting to the session bus");
    }

    // Calls the method and returns its reply; `parameters` is consumed when floating.
    VariantPtr call(const char* destination, const std::string& path, const char* interface,
                    const char* method, GVariant* parameters) {
        GError* error = nullptr;
        // The null reply type accepts a reply of any signature, so callers must unpack it with the
        // right format. The timeout of -1 stands for GDBus's default.
        VariantPtr reply(g_dbus_connection_call_sync(connection_.get(), destination, path.c_str(),
                                                     interface, method, parameters, nullptr,
                                                     G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error));
        check(error, std::string(interface) + "." + method + " on " + path);
        return reply;
    }

    VariantPtr callService(const char* method, GVariant* parameters) {
        return call(kBusName, kServicePath, kServiceInterface, method, parameters);
    }

    // A secret as the Secret Service passes it: (session, parameters, bytes, content type).
    GVariant* secret(std::string_view bytes, const std::string& contentType) {
        // The result is floating and is meant to be placed straight into the parameters of a call,
        // which takes it over. session() opens the session on first use, so the path is valid by
        // the time the message is sent. The second field is empty because a plain session has no
        // encryption parameters.
        return g_variant_new(
            "(o@ay@ays)", session().c_str(),
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, nullptr, 0, 1),
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1),
            contentType.c_str());
    }

    // Opened on first use and then kept for the life of the Client. An empty string means that no
    // session has been opened yet.
    const std::string& session() {
        if (session_.empty()) {
            const auto reply = callService(
                "OpenSession", g_variant_new("(sv)", "plain", g_variant_new_string("")));
            const gchar* path = nullptr;
            // "&o" lends a pointer into the reply, so the path is copied into session_ before the
            // reply is released.
            g_variant_get(reply.get(), "(v&o)", nullptr, &path);
            session_ = path;
        }
        return session_;
    }

    // Runs the prompt a call returned ("/" for none) and waits for it to complete, 10 s at
    // most; its result. KWallet and KeePassXC return prompts that complete without a
    // window where gnome-keyring needs none (locking, unlocking an open wallet, creating
    // an item); one that shows a window is cancelled by the session.
    VariantPtr runPrompt(const std::string& prompt) {
        // A null result tells the caller that there was no prompt; createItem relies on this to
        // know where to find the new item's path.
        if (prompt == "/") {
            return nullptr;
        }
        // Filled in by the signal handler through a raw pointer. It lives on this stack frame, so
        // the subscription has to end before the function returns.
        struct Outcome {
            bool completed = false;
            bool dismissed = false;
            VariantPtr result;
        } outcome;
        // GDBus delivers signals to the context that is the thread's default at the time of
        // subscribing. A context of its own, pushed first, lets the loop below handle this signal
        // without running unrelated work of the main context.
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        // Subscribed before Prompt is called, because a prompt that needs no window may complete
        // before that call returns, and its signal would be lost.
        const guint subscription = g_dbus_connection_signal_subscribe(
            connection_.get(), nullptr, "org.freedesktop.Secret.Prompt", "Completed",
            prompt.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
               GVariant* parameters, gpointer data) {
                auto* result = static_cast<Outcome*>(data);
                gboolean dismissed = FALSE;
                GVariant* value = nullptr;
                // "b" writes a gboolean, which is an int, so a C++ bool would be too small here.
                // "v" hands out a new reference, which the outcome takes over.
                g_variant_get(parameters, "(bv)", &dismissed, &value);
                result->completed = true;
                result->dismissed = dismissed != FALSE;
                result->result.reset(value);
            },
            &outcome, nullptr);
        GError* error = nullptr;
        // The reply carries nothing of interest and is released at once. An error is kept for
        // later, so that the clean-up below runs before anything throws.
        VariantPtr(g_dbus_connection_call_sync(
            connection_.get(), kBusName, prompt.c_str(), "org.freedesktop.Secret.Prompt", "Prompt",
            g_variant_new("(s)", ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error));
        const auto deadline = g_get_monotonic_time() + 10 * G_TIME_SPAN_SECOND;
        // Skipped entirely when the call failed. The iteration does not block, and the 10 ms sleep
        // paces the loop, so the deadline is noticed even if no signal ever arrives.
        while (error == nullptr && !outcome.completed && g_get_monotonic_time() < deadline) {
            g_main_context_iteration(context, FALSE);
            g_usleep(10000);
        }
        g_dbus_connection_signal_unsubscribe(connection_.get(), subscription);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
        // Thrown only now that the subscription and the context are gone; leaving earlier would
        // keep a handler pointing at a dead stack frame.
        check(error, "the prompt " + prompt);
        if (!outcome.completed || outcome.dismissed) {
            throw std::runtime_error("the prompt " + prompt +
                                     (outcome.completed ? " was dismissed" : " did not complete"));
        }
        return std::move(outcome.result);
    }

    // Asks the service to unlock the collection (a no-op where it is unlocked).
    void unlock(const std::string& collectionPath) {
        const auto* path = collectionPath.c_str();
        const auto reply =
            callService("Unlock", g_variant_new("(@ao)", g_variant_new_objv(&path, 1)));
        const gchar* prompt = nullptr;
        // The reply holds the collections unlocked at once and a prompt path. Only the prompt
        // matters here: "/" means the work is already done.
        g_variant_get(reply.get(), "(@ao&o)", nullptr, &prompt);
        runPrompt(prompt);
    }

    // Takes ownership of the error: the text is copied into the message before the error is freed.
    // Without an error it does nothing.
    static void check(GError* error, const std::string& what) {
        if (error != nullptr) {
            const std::string message = what + ": " + error->message;
            g_error_free(error);
            throw std::runtime_error(message);
        }
    }

private:
    std::unique_ptr<GDBusConnection, ObjectUnref> connection_;
    std::string session_;
};

// A variable that is set but empty passes; only a missing one throws.
std::string requiredEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        throw std::runtime_error(std::string("no ") + name + ": run under scripts/with-keyring");
    }
    return value;
}

bool isGnomeKeyring() {
    return serviceName() == "gnome-keyring";
}

// A word for the shell, whatever it holds.
std::string quoted(const std::string& word) {
    // Inside single quotes the shell takes everything literally except the single quote itself, so
    // each one closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    // An empty word becomes '' and still counts as an argument.
    std::string result = "'";
    for (const char c : word) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

// Runs scripts/secret-service-control with the arguments; its standard output.
std::string control(const std::vector<std::string>& arguments) {
    // The list must not be empty, since the error message uses its first entry. That entry is the
    // subcommand; the later ones, which can be passwords, are left out of the message.
    std::string command = quoted(requiredEnvironment("QORU_TEST_SERVICE_CONTROL"));
    for (const auto& argument : arguments) {
        command += " " + quoted(argument);
    }
    const auto output = runCommand(command);
    if (output.exitStatus != 0) {
        throw std::runtime_error("secret-service-control " + arguments.front() + " failed");
    }
    return output.text;
}

// Returns a floating variant for the enclosing call to consume. Naming the type up front lets an
// empty map work too, as an empty array has no element to infer it from.
GVariant* attributesVariant(const std::map<std::string, std::string>& attributes) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{ss}"));
    for (const auto& [name, value] : attributes) {
        g_variant_builder_add(&builder, "{ss}", name.c_str(), value.c_str());
    }
    return g_variant_builder_end(&builder);
}

std::vector<std::string> paths(GVariant* array) {
    std::vector<std::string> result;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    const gchar* path = nullptr;
    // Each path is lent by the array and copied into the result, so the caller may release the
    // array right afterwards.
    while (g_variant_iter_next(&iter, "&o", &path) != FALSE) {
        result.emplace_back(path);
    }
    return result;
}

} // namespace

std::string serviceName() {
    return requiredEnvironment("QORU_TEST_SECRET_SERVICE");
}

// Any name other than kwallet and keepassxc counts as gnome-keyring.
SecureStoreError::Keeper serviceKeeper() {
    const auto service = serviceName();
    if (service == "kwallet") {
        return SecureStoreError::Keeper::KWallet;
    }
    if (service == "keepassxc") {
        return SecureStoreError::Keeper::KeePassXC;
    }
    return SecureStoreError::Keeper::GnomeKeyring;
}

// The collection's name depends on the service; for kwallet the result is
// /org/freedesktop/secrets/collection/kdewallet.
std::string loginCollection() {
    const auto service = serviceName();
    const std::string collections = "/org/freedesktop/secrets/collection/";
    if (service == "kwallet") {
        return collections + "kdewallet";
    }
    if (service == "keepassxc") {
        return collections + "Passwords";
    }
    return collections + "login";
}

// False for kwallet alone.
bool itemPathsOutliveTheService() {
    return serviceName() != "kwallet";
}

// False for keepassxc alone.
bool lockedItemsAreListed() {
    return serviceName() != "keepassxc";
}

std::string loginPassword() {
    return requiredEnvironment("QORU_TEST_KEYRING_PASSWORD");
}

void stopDaemon() {
    control({"stop"});
}

void startDaemonLocked() {
    control({"start-locked"});
}

void killDaemon() {
    control({"kill"});
}

// control() waits for the script to end, so the stop command has finished before the start command
// is issued.
void restartLocked() {
    stopDaemon();
    startDaemonLocked();
}

void startWithoutKeyring() {
    control({"start-without-keyring"});
}

// For gnome-keyring the password travels as a Secret Service secret, tied to the session of the
// same Client that makes the call. The other services are unlocked by the script.
void unlockCollection(const std::string& collectionPath, const std::string& password) {
    if (!isGnomeKeyring()) {
        control({"unlock", collectionPath, password});
        return;
    }
    Client client;
    client.call(kBusName, kServicePath, kInternalInterface, "UnlockWithMasterPassword",
                g_variant_new("(o@(oayays))", collectionPath.c_str(),
                              client.secret(password, "text/plain")));
}

void lockCollection(const std::string& collectionPath) {
    Client client;
    if (serviceName() == "kwallet") {
        // KWallet refuses to lock a wallet that no client of its Secret Service unlocked
        // yet, open or not; an open one unlocks without a window.
        client.unlock(collectionPath);
    }
    const auto* path = collectionPath.c_str();
    const auto reply =
        client.callService("Lock", g_variant_new("(@ao)", g_variant_new_objv(&path, 1)));
    const gchar* prompt = nullptr;
    // As with Unlock, the reply pairs the collections locked at once with a prompt, which has to
    // run before the lock can be relied on.
    g_variant_get(reply.get(), "(@ao&o)", nullptr, &prompt);
    client.runPrompt(prompt);
}

std::string createCollection(const std::string& label, const std::string& password) {
    if (!isGnomeKeyring()) {
        auto path = control({"create-collection", label, password});
        // The script's output ends in a newline that is not part of the path: for "/a/b\n" the
        // last other character is at 3, so erasing starts at 4. If there is nothing but newlines,
        // npos + 1 wraps to 0 and the result is empty.
        path.erase(path.find_last_not_of('\n') + 1);
        return path;
    }
    Client client;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Collection.Label",
                          g_variant_new_string(label.c_str()));
    const auto reply = client.call(
        kBusName, kServicePath, kInternalInterface, "CreateWithMasterPassword",
        g_variant_new("(a{sv}@(oayays))", &properties, client.secret(password, "text/plain")));
    const gchar* path = nullptr;
    g_variant_get(reply.get(), "(&o)", &path);
    // Copied into the returned string before the reply that lends the pointer is released.
    return path;
}

// The Secret Service answers "/" when no collection has the alias, so that value means there is no
// default.
std::string defaultCollection() {
    Client client;
    const auto reply = client.callService("ReadAlias", g_variant_new("(s)", "default"));
    const gchar* path = nullptr;
    g_variant_get(reply.get(), "(&o)", &path);
    return path;
}

// KeePassXC is set up through the script; the others take the standard SetAlias call.
void setDefaultCollection(const std::string& collectionPath) {
    if (serviceName() == "keepassxc") {
        control({"set-default", collectionPath});
        return;
    }
    Client client;
    client.callService("SetAlias", g_variant_new("(so)", "default", collectionPath.c_str()));
}

std::string createItem(const std::string& collectionPath, const std::string& label,
                       const std::map<std::string, std::string>& attributes,
                       std::string_view secret, const std::string& contentType) {
    Client client;
    // KWallet shows an open wallet as locked to a client that has not asked to unlock it.
    client.unlock(collectionPath);
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Item.Label",
                          g_variant_new_string(label.c_str()));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Item.Attributes",
                          attributesVariant(attributes));
    // The final FALSE asks the service not to replace an item with the same attributes, so
    // repeated calls can build up duplicates.
    const auto reply = client.call(
        kBusName, collectionPath, "org.freedesktop.Secret.Collection", "CreateItem",
        g_variant_new("(a{sv}@(oayays)b)", &properties, client.secret(secret, contentType), FALSE));
    const gchar* item = nullptr;
    const gchar* prompt = nullptr;
    g_variant_get(reply.get(), "(&o&o)", &item, &prompt);
    // When a prompt was needed, the path of the new item is the prompt's result and the one in the
    // reply is only a placeholder. Without a prompt the reply's own path counts.
    if (const auto created = client.runPrompt(prompt)) {
        return g_variant_get_string(created.get(), nullptr);
    }
    return item;
}

std::string itemSecret(const std::string& itemPath) {
    Client client;
    const auto reply = client.call(kBusName, itemPath, "org.freedesktop.Secret.Item", "GetSecret",
                                   g_variant_new("(o)", client.session().c_str()));
    // The reply wraps one secret structure: child 0 is the structure and its child 2 the bytes. A
    // child holds its own reference, so the temporary structure can go at the end of the
    // statement.
    const VariantPtr bytes(
        g_variant_get_child_value(VariantPtr(g_variant_get_child_value(reply.get(), 0)).get(), 2));
    gsize length = 0;
    const auto* data =
        static_cast<const char*>(g_variant_get_fixed_array(bytes.get(), &length, sizeof(char)));
    // For an empty array the data pointer may be null, so the empty string is made without
    // touching it.
    return length == 0 ? std::string() : std::string(data, length);
}

std::vector<std::string> searchItems(const std::map<std::string, std::string>& attributes) {
    Client client;
    const auto reply =
        client.callService("SearchItems", g_variant_new("(@a{ss})", attributesVariant(attributes)));
    // The service returns unlocked and locked items in separate lists. They are joined and sorted
    // so that the result does not depend on the lock state or on the order the service chose.
    auto found = paths(VariantPtr(g_variant_get_child_value(reply.get(), 0)).get());
    auto locked = paths(VariantPtr(g_variant_get_child_value(reply.get(), 1)).get());
    found.insert(found.end(), locked.begin(), locked.end());
    std::ranges::sort(found);
    return found;
}

// An item's path is its collection's path plus one more part, so
// /org/freedesktop/secrets/collection/login/7 gives /org/freedesktop/secrets/collection/login.
std::string collectionOf(const std::string& itemPath) {
    return itemPath.substr(0, itemPath.rfind('/'));
}

} // namespace keyring_control
