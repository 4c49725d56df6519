// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/secure_store.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The test's handle on a FaultStore: what it holds, what was written, and the faults to
// inject. Shared with the store, which lives on the storage worker thread.
class FaultStoreControl {
public:
    using Kind = SecureStoreError::Kind;

    struct Write {
        std::string key;
        std::string value;
        friend bool operator==(const Write&, const Write&) = default;
    };

    void set(const std::string& key, std::string_view value);
    void erase(const std::string& key);
    // Replaces the value with what `change` makes of it (none: erases it), in one step that
    // no store call can come between, as another writer that reads before it writes.
    void edit(const std::string& key,
              const std::function<std::optional<std::string>(std::optional<std::string>)>& change);
    // Other copies under the key, as a keyring in another collection would hold them.
    void setOtherCopies(const std::string& key, std::vector<std::string> texts);
    std::optional<std::string> value(const std::string& key) const;
    std::vector<Write> writes() const;
    int reads(const std::string& key) const;
    std::set<std::thread::id> callingThreads() const;

    // While closed, every call waits at the gate.
    void closeGate();
    void openGate();
    void waitUntilCallBlocked();
    [[nodiscard]] bool callBlocked() const;

    // A failure of that kind on every read, or on every write (to one key, if given).
    void failReads(std::optional<Kind> kind);
    // `message`: the failure's, when given.
    void failWrites(std::optional<Kind> kind, std::optional<std::string> onlyKey = {},
                    std::optional<std::string> message = {});
    // The program that failures name as the store's keeper (Unknown at first).
    void setKeeper(SecureStoreError::Keeper keeper);
    // The store's content becomes unreadable, as a Windows file that no longer decrypts:
    // reads and writes throw UnreadableStore until keepUnreadable() empties the store,
    // naming `keptAs` as where the content went.
    void makeUnreadable(std::string keptAs);
    // Every call takes this long, as a busy keyring does.
    void setDelay(std::chrono::microseconds delay);
    // The next `count` attempts to make the store fail as if no store were running.
    void failMaking(int count);

    // requestUnlock() calls so far; with unlockOnRequest, each one ends the read and write
    // failures of kind Locked, as a user who types the password at once.
    int unlockRequests() const;
    void unlockOnRequest(bool unlocks);

    // The readiness watch's call, from a thread of its own as the real one's; returns once
    // it was made. Does nothing while no watch exists.
    void announceReady();
    // Every store and watch made and destroyed, in order: "store made", "watch made",
    // "watch gone", "store gone".
    std::vector<std::string> lifetimes() const;

private:
    friend class FaultStore;
    friend class FaultWatch;
    friend std::unique_ptr<SecureStore>
    makeFaultStore(const std::shared_ptr<FaultStoreControl>& control);
    void noteLifetime(std::string what);
    void passGate(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable gateChanged_;
    bool gateOpen_ = true;
    int blockedCalls_ = 0;
    std::map<std::string, std::string> values_;
    std::map<std::string, std::vector<std::string>> otherCopies_;
    std::vector<Write> writes_;
    std::map<std::string, int> reads_;
    std::set<std::thread::id> threads_;
    std::optional<Kind> readFailure_;
    std::optional<Kind> writeFailure_;
    std::optional<std::string> writeFailureKey_;
    std::optional<std::string> writeFailureMessage_;
    SecureStoreError::Keeper keeper_ = SecureStoreError::Keeper::Unknown;
    std::optional<std::string> unreadableKeptAs_;
    int makeFailures_ = 0;
    std::chrono::microseconds delay_{0};
    int unlockRequests_ = 0;
    bool unlockOnRequest_ = false;
    std::vector<std::string> lifetimes_;
    // The watch's call: guarded by its own lock, which a watch's destruction waits for.
    std::mutex watchMutex_;
    std::function<void()> mayBeReady_;
};

class FaultStore final : public SecureStore {
public:
    explicit FaultStore(std::shared_ptr<FaultStoreControl> control);
    ~FaultStore() override;
    FaultStore(const FaultStore&) = delete;
    FaultStore& operator=(const FaultStore&) = delete;
    FaultStore(FaultStore&&) = delete;
    FaultStore& operator=(FaultStore&&) = delete;

    std::optional<otp::SecureString> readValue(const std::string& key) override;
    void writeValue(const std::string& key, std::string_view value) override;
    std::vector<otp::SecureString> otherValues(const std::string& key) override;
    std::optional<std::string> keepUnreadable() override;
    void requestUnlock() override;

private:
    std::shared_ptr<FaultStoreControl> control_;
};

// Makes a FaultStore on the control, or fails as the control says.
std::unique_ptr<SecureStore> makeFaultStore(const std::shared_ptr<FaultStoreControl>& control);

// A readiness watch that calls when the control's announceReady() says so.
std::unique_ptr<StoreReadinessWatch>
makeFaultWatch(const std::shared_ptr<FaultStoreControl>& control, std::function<void()> mayBeReady);
