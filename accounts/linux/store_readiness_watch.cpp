// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "accounts/linux/glib_handles.h"
#include "accounts/secure_store.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// The readiness watch on Linux: what the Secret Service says on the session bus, heard on
// a thread of the watch's own, with a main context of its own and a bus connection of its
// own, so that it depends on nobody iterating GLib's default context.
//
// It calls when
// - the service's bus name gets an owner: the service started, or was restarted;
// - the service says a collection was created, changed (gnome-keyring says so when one
//   locks or unlocks) or deleted;
// - a collection's Locked property turns false (PropertiesChanged);
// - the default alias may have moved. The Secret Service has no signal for that, and
//   gnome-keyring emits nothing on SetAlias; it records the alias in its data folder's
//   keyrings/default file, whose changes are watched (inotify, no polling) where that
//   folder exists when the watch starts or the service appears.
// Bursts (an unlock says so twice) are called once, a moment after the first.
// watchStoreReadiness() returns once the bus has taken the watch's match rules (or there
// is no bus): whatever changes after that is heard.
//
// Without a session bus, or once it has gone, the watch waits on its context and never
// calls: nothing then can make the store ready, and the store fails as NoService anyway.

namespace {

constexpr const char* kServiceName = "org.freedesktop.secrets";
constexpr const char* kServiceInterface = "org.freedesktop.Secret.Service";
constexpr const char* kCollectionInterface = "org.freedesktop.Secret.Collection";
constexpr guint kCoalesceMilliseconds = 100;

using MainContextPtr = std::unique_ptr<GMainContext, FreeWith<g_main_context_unref>>;
using MainLoopPtr = std::unique_ptr<GMainLoop, FreeWith<g_main_loop_unref>>;
using SourcePtr = std::unique_ptr<GSource, FreeWith<g_source_unref>>;
using CharsPtr = std::unique_ptr<gchar, FreeWith<g_free>>;

// Whether the PropertiesChanged of a collection says it may be unlocked now.
bool tellsUnlocked(GVariant* parameters) {
    const gchar* interface = nullptr;
    GVariant* rawChanged = nullptr;
    const gchar** invalidated = nullptr;
    g_variant_get(parameters, "(&s@a{sv}^a&s)", &interface, &rawChanged, &invalidated);
    const VariantPtr changed(rawChanged);
    const std::unique_ptr<const gchar*, FreeWith<g_free>> invalidatedList(invalidated);
    gboolean locked = TRUE;
    if (g_variant_lookup(changed.get(), "Locked", "b", &locked) != FALSE) {
        return locked == FALSE;
    }
    return g_strv_contains(invalidated, "Locked") != FALSE;
}

class SecretServiceWatch final : public StoreReadinessWatch {
public:
    explicit SecretServiceWatch(std::function<void()> mayBeReady)
        : mayBeReady_(std::move(mayBeReady))
        , context_(g_main_context_new())
        , loop_(g_main_loop_new(context_.get(), FALSE))
        , thread_([this] { run(); }) {
        // A change made after watchStoreReadiness() returns must be heard.
        std::unique_lock lock(mutex_);
        listening_.wait(lock, [this] { return started_; });
    }

    ~SecretServiceWatch() override {
        // Quits the loop from its own thread, once it runs: a quit before g_main_loop_run
        // starts would be forgotten.
        const SourcePtr quit(g_idle_source_new());
        g_source_set_callback(
            quit.get(),
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop_.get(), nullptr);
        g_source_attach(quit.get(), context_.get());
        thread_.join();
    }

    SecretServiceWatch(const SecretServiceWatch&) = delete;
    SecretServiceWatch& operator=(const SecretServiceWatch&) = delete;
    SecretServiceWatch(SecretServiceWatch&&) = delete;
    SecretServiceWatch& operator=(SecretServiceWatch&&) = delete;

private:
    void run() {
        g_main_context_push_thread_default(context_.get());
        connect();
        if (connection_) {
            subscribe();
            watchDefaultAlias();
            awaitBus();
        }
        {
            const std::scoped_lock lock(mutex_);
            started_ = true;
        }
        listening_.notify_one();
        g_main_loop_run(loop_.get());
        stop();
        g_main_context_pop_thread_default(context_.get());
    }

    // A private connection: its signals come to this thread's context, and its loss ends
    // nothing else (the connection is set not to end the process when the bus goes).
    void connect() {
        GError* rawError = nullptr;
        const CharsPtr address(
            g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &rawError));
        ErrorPtr error(rawError);
        if (!address) {
            return;
        }
        rawError = nullptr;
        connection_.reset(g_dbus_connection_new_for_address_sync(
            address.get(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &rawError));
        error.reset(rawError);
        if (connection_) {
            g_dbus_connection_set_exit_on_close(connection_.get(), FALSE);
        }
    }

    void subscribe() {
        subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                  "/org/freedesktop/DBus", kServiceName, &SecretServiceWatch::onOwnerChanged);
        // From whoever serves the interfaces, not by the service's name: GLib follows a
        // name's owner with a call of its own, and a signal sent before that call returns
        // (the service just started) would be dropped. Another program that sends them
        // only makes the store be tried once more.
        subscribe(nullptr, kServiceInterface, nullptr, nullptr, nullptr,
                  &SecretServiceWatch::onServiceSignal);
        subscribe(nullptr, "org.freedesktop.DBus.Properties", "PropertiesChanged", nullptr,
                  kCollectionInterface, &SecretServiceWatch::onPropertiesChanged);
    }

    // The bus handles a connection's messages in order: once it answers, it has taken the
    // match rules sent before, and every signal after that is heard.
    void awaitBus() {
        const VariantPtr reply(g_dbus_connection_call_sync(
            connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "GetId", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            nullptr));
    }

    using Handler = void (SecretServiceWatch::*)(const gchar* member, GVariant* parameters);

    void subscribe(const char* sender, const char* interface, const char* member, const char* path,
                   const char* arg0, Handler handler) {
        auto* subscription = new Subscription{this, handler};
        subscriptions_.push_back(g_dbus_connection_signal_subscribe(
            connection_.get(), sender, interface, member, path, arg0, G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
               GVariant* parameters, gpointer data) {
                const auto* that = static_cast<Subscription*>(data);
                (that->watch->*that->handler)(signal, parameters);
            },
            subscription, [](gpointer data) { delete static_cast<Subscription*>(data); }));
    }

    void onOwnerChanged(const gchar* /*member*/, GVariant* parameters) {
        const gchar* newOwner = nullptr;
        g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &newOwner);
        if (std::string_view(newOwner).empty()) {
            return; // the service went away: nothing became possible
        }
        watchDefaultAlias(); // a first start may just have made gnome-keyring's folder
        notifySoon();
    }

    void onServiceSignal(const gchar* member, GVariant* /*parameters*/) {
        const std::string_view signal(member);
        if (signal == "CollectionCreated" || signal == "CollectionChanged" ||
            signal == "CollectionDeleted") {
            notifySoon();
        }
    }

    void onPropertiesChanged(const gchar* /*member*/, GVariant* parameters) {
        if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)")) != FALSE &&
            tellsUnlocked(parameters)) {
            notifySoon();
        }
    }

    // gnome-keyring's record of the default alias. Not watched where its folder does not
    // exist: GLib would look for the folder again every few seconds.
    void watchDefaultAlias() {
        if (aliasMonitor_) {
            return;
        }
        const CharsPtr folder(g_build_filename(g_get_user_data_dir(), "keyrings", nullptr));
        if (g_file_test(folder.get(), G_FILE_TEST_IS_DIR) == FALSE) {
            return;
        }
        const CharsPtr path(g_build_filename(folder.get(), "default", nullptr));
        const GObjectPtr<GFile> file(g_file_new_for_path(path.get()));
        aliasMonitor_.reset(g_file_monitor_file(file.get(), G_FILE_MONITOR_NONE, nullptr, nullptr));
        if (aliasMonitor_) {
            g_signal_connect(
                aliasMonitor_.get(), "changed",
                G_CALLBACK(+[](GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer watch) {
                    static_cast<SecretServiceWatch*>(watch)->notifySoon();
                }),
                this);
        }
    }

    void notifySoon() {
        if (pendingCall_) {
            return;
        }
        pendingCall_.reset(g_timeout_source_new(kCoalesceMilliseconds));
        g_source_set_callback(
            pendingCall_.get(),
            [](gpointer watch) -> gboolean {
                static_cast<SecretServiceWatch*>(watch)->notify();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(pendingCall_.get(), context_.get());
    }

    void notify() {
        pendingCall_.reset();
        try {
            mayBeReady_();
        } catch (...) {
            // A hint that could not be handed on: the next one may be. Nothing may
            // unwind through GLib's dispatch.
        }
    }

    // On the watch's thread, before it ends: once the destructor returns, nothing of the
    // watch may run or be referenced.
    void stop() {
        if (pendingCall_) {
            g_source_destroy(pendingCall_.get());
            pendingCall_.reset();
        }
        if (aliasMonitor_) {
            g_signal_handlers_disconnect_by_data(aliasMonitor_.get(), this);
            g_file_monitor_cancel(aliasMonitor_.get());
            aliasMonitor_.reset();
        }
        if (connection_) {
            for (const auto id : subscriptions_) {
                g_dbus_connection_signal_unsubscribe(connection_.get(), id);
            }
            g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
            connection_.reset();
        }
        // Signals already queued, and the subscriptions' data, are freed as the context
        // releases what it holds.
        while (g_main_context_iteration(context_.get(), FALSE) != FALSE) {
        }
    }

    struct Subscription {
        SecretServiceWatch* watch;
        Handler handler;
    };

    std::function<void()> mayBeReady_;
    MainContextPtr context_;
    MainLoopPtr loop_;
    // Used on the watch's thread only.
    GObjectPtr<GDBusConnection> connection_;
    std::vector<guint> subscriptions_;
    GObjectPtr<GFileMonitor> aliasMonitor_;
    SourcePtr pendingCall_;
    std::mutex mutex_;
    std::condition_variable listening_;
    bool started_ = false; // the thread listens, or found no bus to listen on
    std::thread thread_;   // last: started once everything above is made
};

} // namespace

std::unique_ptr<StoreReadinessWatch> watchStoreReadiness(std::function<void()> mayBeReady) {
    return std::make_unique<SecretServiceWatch>(std::move(mayBeReady));
}
