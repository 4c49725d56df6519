// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/secure_string.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A failure of the secure store. The message never holds a stored value.
class SecureStoreError : public std::runtime_error {
public:
    enum class Kind {
        NoService,  // no secure store is running
        Locked,     // the store is locked: unlocking it (requestUnlock) lets the call succeed
        NoKeyring,  // the store has no place to keep values in yet (KWallet before its first
                    // wallet, KeePassXC with no database open): requestUnlock asks the store
                    // to make one through its own window
        NotAllowed, // the store is open but has not allowed this program to read the value
                    // (KeePassXC's confirmation of each access, or its user denied it):
                    // requestUnlock has the store ask its user again
        Refused,    // the store's place refuses access (a folder that does not permit writing);
                    // the message names the place
        Busy,       // another program holds the store's place for now (a sharing violation)
        Other,
    };

    // The program that keeps the store, as far as the store can tell. It only chooses the
    // words the user is told (a keyring, a wallet, a database); nothing else depends on
    // it, so a program that passes itself off as another changes no more than words.
    enum class Keeper {
        Unknown,
        GnomeKeyring,
        KWallet,
        KeePassXC,
    };

    SecureStoreError(Kind kind, const std::string& message, Keeper keeper = Keeper::Unknown)
        : std::runtime_error(message)
        , kind_(kind)
        , keeper_(keeper) {}

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    [[nodiscard]] Keeper keeper() const noexcept { return keeper_; }

private:
    Kind kind_;
    Keeper keeper_;
};

// The store's own content cannot be read, and will not become readable by trying again:
// it cannot be decrypted (damaged, or encrypted under a key the user no longer has) or
// it is not what the store writes. Unlike a locked or busy store, this lasts until
// SecureStore::keepUnreadable() moves the content aside. The message names where the
// content is, never the content.
class UnreadableStore : public SecureStoreError {
public:
    explicit UnreadableStore(const std::string& message)
        : SecureStoreError(Kind::Other, message) {}
};

// The user's per-user, encrypted key-value store of texts. Calls block; run
// them off the UI thread.
class SecureStore {
public:
    SecureStore() = default;
    SecureStore(const SecureStore&) = delete;
    SecureStore& operator=(const SecureStore&) = delete;
    SecureStore(SecureStore&&) = delete;
    SecureStore& operator=(SecureStore&&) = delete;
    virtual ~SecureStore() = default;

    // The value last written under the key, exactly as written (NUL bytes included), or
    // nothing if none ever was. A value that exists but cannot be read now (a locked
    // keyring) is an error of kind Locked, never "nothing". Content that cannot be read at
    // all throws UnreadableStore.
    virtual std::optional<otp::SecureString> readValue(const std::string& key) = 0;
    // Stores the value, any bytes, durably; other keys are left as they are. Where the
    // store may hold several copies under one key (the Secret Service, one per keyring),
    // the value goes over the copy the last readValue(key) returned, else a new one. Fails,
    // writing nothing, wherever readValue fails: nothing is written over content that
    // was not read.
    virtual void writeValue(const std::string& key, std::string_view value) = 0;
    // The other copies under the key that the last readValue(key) found besides the one it
    // returned: each text once, none equal to the one returned. Empty for stores that keep
    // one value per key.
    virtual std::vector<otp::SecureString> otherValues(const std::string& /*key*/) { return {}; }
    // When reads throw UnreadableStore now, moves the store's content out of the way, whole,
    // to a place of its own that is never written over, so that the store is empty and
    // writes work again; returns that place, named for the user (a file's path). Moves
    // nothing and returns nothing when the store reads (stores whose content is always
    // readable: always). Throws SecureStoreError when the content cannot be moved.
    virtual std::optional<std::string> keepUnreadable() { return std::nullopt; }
    // Asks the store to unlock the place that holds (or will hold) the stored values, to
    // make one where there is none yet (NoKeyring), or to ask its user to allow this
    // program to read them (NotAllowed): the desktop shows its own prompt, and the program
    // never sees the password. Returns once
    // the prompt is shown, or at once when there is nothing to unlock, without waiting for
    // the user: the readiness watch (watchStoreReadiness) tells when the store unlocked.
    // Throws SecureStoreError when the store cannot be asked. Stores that never lock: does
    // nothing.
    virtual void requestUnlock() {}
};

// Watches for the moments when the secure store may have become able to do what it could
// not (a collection unlocked, the service appeared on the bus, the default collection
// changed), so that what is waiting can be tried again without the user's press. A hint,
// never a promise: the call that follows may fail again.
class StoreReadinessWatch {
public:
    StoreReadinessWatch() = default;
    StoreReadinessWatch(const StoreReadinessWatch&) = delete;
    StoreReadinessWatch& operator=(const StoreReadinessWatch&) = delete;
    StoreReadinessWatch(StoreReadinessWatch&&) = delete;
    StoreReadinessWatch& operator=(StoreReadinessWatch&&) = delete;
    // Once it returns, `mayBeReady` is never called again.
    virtual ~StoreReadinessWatch() = default;
};

// Starts watching. `mayBeReady` is called on a thread of the watch's own, so it must only
// hand the news on (post it to the thread that acts on it). Where the platform has nothing
// to watch (the Windows file), the watch never calls.
std::unique_ptr<StoreReadinessWatch> watchStoreReadiness(std::function<void()> mayBeReady);

// The platform's store: the Secret Service on Linux, the data-protection file on Windows.
std::unique_ptr<SecureStore> makeSecureStore();
