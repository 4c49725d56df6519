// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/linux/collection_state.h"
#include "accounts/linux/glib_handles.h"
#include "accounts/linux/secret_service_errors.h"
#include "accounts/linux/service_keeper.h"
#include "accounts/linux/stored_copies.h"
#include "accounts/linux/transfer_session.h"
#include "accounts/linux/unlock_request.h"
#include "accounts/secure_store.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The store on Linux: the Secret Service (gnome-keyring, KWallet, KeePassXC...) through
// libsecret. A key's value is one item with our schema and the "key" attribute; the
// service keeps it encrypted at rest. The user may have several keyrings, and each may
// hold a copy under the key: reads take the newest and say which one it was, writes go
// over that same item, so that moving the default keyring never splits the value into
// copies that are read and written apart. Values are any bytes; they stay in libsecret's
// unswappable memory or in SecureString, never in plain GLib or std strings.

namespace {

bool isText(std::string_view value) {
    // Also false for an embedded NUL.
    return g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr) != FALSE;
}

// The Secret Service as libsecret serves it, without libsecret's handler of the service's
// signals. That handler keeps a cache of collections that this store never loads, and
// crashes on a CollectionCreated heard before the properties of a service that started
// again (KeePassXC sends one at once); GDBus runs it on GLib's default context, the UI
// thread's, beside this store's own thread. Every call here asks the service itself.
GType serviceWithoutSignalHandlerType() {
    static const GType type = g_type_register_static_simple(
        SECRET_TYPE_SERVICE, "QoruSecretServiceWithoutSignalHandler", sizeof(SecretServiceClass),
        [](gpointer serviceClass, gpointer /*data*/) {
            G_DBUS_PROXY_CLASS(serviceClass)->g_signal = nullptr;
        },
        sizeof(SecretService), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

void requireKeyText(const std::string& key) {
    if (!isText(key)) {
        throw SecureStoreError(SecureStoreError::Kind::Other,
                               "Secret Service key is not UTF-8 text without NUL characters");
    }
}

SecretValuePtr secretValueOf(std::string_view value) {
    const char* contentType = isText(value) ? "text/plain" : "application/octet-stream";
    return SecretValuePtr(secret_value_new(value.empty() ? "" : value.data(),
                                           static_cast<gssize>(value.size()), contentType));
}

// The value libsecret fetched for an unlocked item, or nothing if it has none (the item
// was locked again since the search).
std::optional<otp::SecureString> loadedValue(const StoredCopy& copy) {
    const SecretValuePtr value(secret_item_get_secret(copy.item.get()));
    if (!value) {
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return otp::SecureString(std::string_view(bytes, length));
}

// A locked copy's error. An item that shows locked in a collection that does not is one
// the service has not allowed this program to read: KeePassXC, set to confirm each access,
// shows its entries locked to each program until its user allows it.
SecureStoreError lockedError(SecretService* service, const StoredCopy& copy,
                             const std::string& what) {
    if (copy.item && collectionLocked(service, collectionOf(copy.path)) == false) {
        return {SecureStoreError::Kind::NotAllowed,
                what + ": the Secret Service has not allowed this program to read it"};
    }
    return {SecureStoreError::Kind::Locked, what + ": the keyring holding it is locked"};
}

// An unlocked copy whose value did not come through the transfer session, or may not
// have: one in a few hundred sessions with KWallet agrees on a key the two sides derive
// differently, and every secret through it comes out garbled. A new session has a new key.
struct GarbledTransfer {};

class LibsecretStore final : public SecureStore {
public:
    // A value read through a session not yet proven sound is read again in a new one, and
    // taken once two sessions agree on it. libsecret rejects most garbled values by their
    // padding, but lets about one in 256 through as if it were the value: an account list
    // that still parses, with wrong secrets. A session is proven by such an agreement or by
    // a write read back whole; later reads through it are taken at once.
    std::optional<otp::SecureString> readValue(const std::string& key) override {
        std::vector<otp::SecureString> unproven; // each read in a session since abandoned
        return toldByKeeper(
            [&] { return throughWorkingSession([&] { return readProven(key, unproven); }); });
    }

    // What was written is read back through the same session: a session whose key the
    // two sides derive differently stores garbage and reads garbage back, never the value.
    void writeValue(const std::string& key, std::string_view value) override {
        toldByKeeper(
            [&] { return throughWorkingSession([&] { return writeAndCheck(key, value); }); });
    }

private:
    int writeAndCheck(const std::string& key, std::string_view value) {
        writeOnce(key, value);
        const std::string what = "cannot store \"" + key + "\" in the Secret Service";
        const auto copies = findStoredCopies(service(what), key, true, what);
        const auto& written = lastRead_[key].path;
        const auto copy = written.empty() ? copies.begin()
                                          : std::ranges::find(copies, written, &StoredCopy::path);
        if (copy == copies.end() || copy->locked || loadedValue(*copy) != value) {
            throw GarbledTransfer{};
        }
        provenSession_ = true; // a garbled session cannot give back what was sent
        return 0;
    }

    // The value read once, if the session is proven or an earlier session read the same.
    // Nothing stored needs no proof: no secret came through the session.
    std::optional<otp::SecureString> readProven(const std::string& key,
                                                std::vector<otp::SecureString>& unproven) {
        auto value = readOnce(key);
        if (!value || provenSession_) {
            return value;
        }
        if (std::ranges::find(unproven, *value) != unproven.end()) {
            provenSession_ = true; // two keys never garble a value into the same bytes
            return value;
        }
        unproven.push_back(std::move(*value));
        throw GarbledTransfer{}; // perhaps not; a new session tells
    }

    // Runs the call; its failure names the program that serves the Secret Service, so that
    // the user is told in its words. A failure because that program ended in the middle of
    // the call (an item gone with it, a reply that never came) is no service: one that
    // passes once a service runs again. This store throws no subclass of SecureStoreError.
    template <typename Call> std::invoke_result_t<Call> toldByKeeper(const Call& call) {
        try {
            return call();
        } catch (const SecureStoreError& error) {
            if (error.kind() == SecureStoreError::Kind::Other && serviceEnded()) {
                throw SecureStoreError(
                    SecureStoreError::Kind::NoService,
                    std::string(error.what()) + " (the Secret Service ended meanwhile)", keeper_);
            }
            throw SecureStoreError(error.kind(), error.what(), keeper_);
        }
    }

    // Whether the service this store last talked to no longer serves the bus name.
    bool serviceEnded() const {
        if (serviceOwner_.empty()) {
            return false;
        }
        try {
            const auto bus = requireSessionBus("cannot ask who serves the Secret Service");
            return secretServiceOwner(bus.get(), "cannot ask who serves the Secret Service") !=
                   serviceOwner_;
        } catch (const SecureStoreError&) {
            return true; // no bus at all
        }
    }

    // Runs the call, and again in a new session (a few times) when its transfer garbled.
    template <typename Call> std::invoke_result_t<Call> throughWorkingSession(const Call& call) {
        constexpr int kSessions = 4;
        for (int session = 1;; ++session) {
            try {
                return call();
            } catch (const SecureStoreError& error) {
                // KWallet now and then forgets a session it opened a moment ago.
                if (!isLostSession(error) || session == kSessions) {
                    throw;
                }
                service_.reset();
            } catch (const GarbledTransfer&) {
                service_.reset();
                if (session == kSessions) {
                    throw SecureStoreError(SecureStoreError::Kind::Other,
                                           "the Secret Service's transfer garbled the value, or "
                                           "no two of " +
                                               std::to_string(kSessions) +
                                               " sessions read it alike");
                }
            }
        }
    }

    std::optional<otp::SecureString> readOnce(const std::string& key) {
        requireKeyText(key);
        const std::string what = "cannot read \"" + key + "\" from the Secret Service";
        SecretService* secretService = service(what);
        lastRead_.erase(key);
        keys_.insert(key);

        const auto copies = findStoredCopies(secretService, key, true, what);
        if (copies.empty()) {
            return std::nullopt;
        }
        // A locked copy that may be the newest must not read as "nothing stored" or as
        // an older copy: the next save would replace the user's list.
        const auto& newest = copies.front();
        if (newest.locked) {
            throw lockedError(secretService, newest, what);
        }
        auto value = loadedValue(newest);
        if (!value) {
            throw GarbledTransfer{}; // or locked again since the search: a new search tells
        }
        ReadCopies read{.path = newest.path, .others = {}};
        for (auto copy = copies.begin() + 1; copy != copies.end(); ++copy) {
            auto other = copy->locked ? std::nullopt : loadedValue(*copy);
            if (other && *other != *value &&
                std::ranges::find(read.others, *other) == read.others.end()) {
                read.others.push_back(std::move(*other));
            }
        }
        lastRead_.insert_or_assign(key, std::move(read));
        return value;
    }

    void writeOnce(const std::string& key, std::string_view value) {
        requireKeyText(key);
        const std::string what = "cannot store \"" + key + "\" in the Secret Service";
        SecretService* secretService = service(what);
        keys_.insert(key);
        const SecretValuePtr secret = secretValueOf(value);

        const auto copies = findStoredCopies(secretService, key, false, what);
        if (copies.empty()) {
            create(secretService, key, secret.get(), what);
            return;
        }
        const auto read = lastRead_.find(key);
        auto target = copies.begin(); // the newest, unless the last read returned another
        if (read != lastRead_.end()) {
            const auto same = std::ranges::find(copies, read->second.path, &StoredCopy::path);
            target = same != copies.end() ? same : target;
        }
        if (target->locked) {
            throw lockedError(secretService, *target, what);
        }
        GError* rawError = nullptr;
        secret_item_set_secret_sync(target->item.get(), secret.get(), nullptr, &rawError);
        const ErrorPtr error(rawError);
        if (error) {
            throw storeError(what, error.get());
        }
        lastRead_[key].path = target->path;
    }

public:
    std::vector<otp::SecureString> otherValues(const std::string& key) override {
        const auto read = lastRead_.find(key);
        return read == lastRead_.end() ? std::vector<otp::SecureString>{} : read->second.others;
    }

    // The keyrings that hold a locked copy under a key this store was asked about (a copy
    // locked in an unlocked keyring: the copy itself, which the service has not allowed
    // this program to read); where there is no copy at all, the default keyring, where a
    // new one would go, or none yet: the service's window that makes one. The service
    // shows its prompt; this returns once it is asked to, and the readiness watch tells
    // when the keyring unlocked. A keyring unlocked already needs no prompt.
    void requestUnlock() override {
        toldByKeeper([&] {
            unlockOnce();
            return 0;
        });
    }

private:
    void unlockOnce() {
        const std::string what = "cannot ask the Secret Service to unlock the keyring";
        SecretService* secretService = service(what);
        std::set<std::string> collections;
        bool anyCopy = false;
        for (const auto& key : keys_) {
            for (const auto& copy : findStoredCopies(secretService, key, false, what)) {
                anyCopy = true;
                if (copy.locked) {
                    // The item itself where the service has not allowed it to be read:
                    // unlocking it has the service ask its user to allow it.
                    const auto collection = collectionOf(copy.path);
                    const bool notAllowed =
                        copy.item && collectionLocked(secretService, collection) == false;
                    collections.insert(notAllowed ? copy.path : collection);
                }
            }
        }
        if (!anyCopy) {
            const auto collection = defaultCollection(secretService, what);
            if (!collection) {
                // None yet: the service makes one, named as its own first one is: KDE's
                // login opens the wallet "kdewallet", and KDE's programs use it.
                requestNewCollection(
                    secretService,
                    keeper_ == SecureStoreError::Keeper::KWallet ? "kdewallet" : "Login", what);
                return;
            }
            collections.insert(g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection.get())));
        }
        if (!collections.empty()) {
            ::requestUnlock(secretService, collections, what);
        }
    }

    struct ReadCopies {
        std::string path; // the item the value was read from or last written to
        std::vector<otp::SecureString> others;
    };

    // A new item in the default collection. A locked one fails at once: storing into it
    // would wait for the user to answer the unlock prompt, and every later call of the
    // store with it. So does none at all (KWallet before the first wallet, KeePassXC with
    // no database open): libsecret would create one through the service's prompt and wait
    // for it, forever with KWallet, whose answer libsecret does not understand.
    // requestUnlock() asks the service to create one instead.
    void create(SecretService* secretService, const std::string& key, SecretValue* secret,
                const std::string& what) {
        const auto collection = defaultCollection(secretService, what);
        if (!collection) {
            throw SecureStoreError(SecureStoreError::Kind::NoKeyring,
                                   what + ": there is no keyring to keep it in yet");
        }
        if (secret_collection_get_locked(collection.get()) != FALSE &&
            unlockOpenWallets(secretService, {g_dbus_proxy_get_object_path(
                                                 G_DBUS_PROXY(collection.get()))}) == 0) {
            throw SecureStoreError(SecureStoreError::Kind::Locked,
                                   what + ": the keyring to keep it in is locked");
        }
        const HashTablePtr attributes(
            secret_attributes_build(storeSchema(), kKeyAttribute, key.c_str(), nullptr));
        const std::string label = "QORU Authenticator: " + key;
        GError* rawError = nullptr;
        const gboolean stored = secret_service_store_sync(
            secretService, storeSchema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
            label.c_str(), secret, nullptr, &rawError);
        const ErrorPtr error(rawError);
        if (error) {
            throw storeError(what, error.get());
        }
        if (stored == FALSE) {
            throw SecureStoreError(SecureStoreError::Kind::Locked,
                                   what + ": the Secret Service refused to store it");
        }
        // The next write searches again and finds the new item.
        lastRead_[key].path.clear();
    }

    // The connection to the Secret Service, opened again when the service process
    // changed: a session opened with a daemon that was restarted since is unknown to
    // the new one, and every secret sent or fetched through it would fail.
    SecretService* service(const std::string& what) {
        const auto bus = requireSessionBus(what);
        auto owner = secretServiceOwner(bus.get(), what);
        if (service_ && owner == serviceOwner_ &&
            g_dbus_proxy_get_connection(G_DBUS_PROXY(service_.get())) == bus.get()) {
            return service_.get();
        }
        service_.reset();
        keeper_ = keeperOfBusName(bus.get(), owner);
        GError* rawError = nullptr;
        service_.reset(secret_service_open_sync(serviceWithoutSignalHandlerType(), nullptr,
                                                SECRET_SERVICE_NONE, nullptr, &rawError));
        const ErrorPtr error(rawError);
        if (error) {
            throw storeError(what, error.get());
        }
        provenSession_ = false;
        openTransferSession(service_.get(), what);
        serviceOwner_ = std::move(owner);
        return service_.get();
    }

    GObjectPtr<SecretService> service_;
    // Whether a value is known to have come whole through service_'s transfer session.
    bool provenSession_ = false;
    std::string serviceOwner_;
    // The program behind serviceOwner_: only for the words of a failure.
    SecureStoreError::Keeper keeper_ = SecureStoreError::Keeper::Unknown;
    std::map<std::string, ReadCopies, std::less<>> lastRead_;
    std::set<std::string, std::less<>> keys_; // every key read or written: whose keyrings to unlock
};

} // namespace

std::unique_ptr<SecureStore> makeSecureStore() {
    return std::make_unique<LibsecretStore>();
}
