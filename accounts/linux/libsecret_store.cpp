// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/linux/glib_handles.h"
#include "accounts/linux/new_item.h"
#include "accounts/linux/secret_service_errors.h"
#include "accounts/linux/service_connection.h"
#include "accounts/linux/service_keeper.h"
#include "accounts/linux/stored_copies.h"
#include "accounts/linux/transfer_session.h"
#include "accounts/linux/unlock_for_keys.h"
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

// An unlocked copy whose value did not come through the transfer session: one in a few
// hundred sessions with KWallet agrees on a key the two sides derive differently, and
// every secret through it comes out garbled. A new session has a new key.
struct GarbledTransfer {};

class LibsecretStore final : public SecureStore {
public:
    std::optional<otp::SecureString> readValue(const std::string& key) override {
        return toldByKeeper([&] { return throughWorkingSession([&] { return readOnce(key); }); });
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
        return 0;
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
    [[nodiscard]] bool serviceEnded() const {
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
                                           "the Secret Service's transfer garbled the value " +
                                               std::to_string(kSessions) + " times");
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
            storeNewItem(secretService, key, secret.get(), what);
            lastRead_[key].path.clear(); // the next write searches again and finds it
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

    // What holds the keys this store was asked about (unlock_for_keys.h); the readiness
    // watch tells when it unlocked.
    void requestUnlock() override {
        toldByKeeper([&] {
            const std::string what = "cannot ask the Secret Service to unlock the keyring";
            requestUnlockOfKeys(service(what), keys_, keeper_, what);
            return 0;
        });
    }

private:
    struct ReadCopies {
        std::string path; // the item the value was read from or last written to
        std::vector<otp::SecureString> others;
    };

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
        service_ = openSecretService(what);
        serviceOwner_ = std::move(owner);
        return service_.get();
    }

    GObjectPtr<SecretService> service_;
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
