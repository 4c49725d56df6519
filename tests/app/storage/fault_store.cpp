// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "fault_store.h"

// An in-memory secure store for tests, steered from outside through a control that the test and
// the store share. The store has no state of its own: its calls lock the control's mutex, and
// those that can be held up go through passGate() before they look at the injected faults and the
// values. A test can therefore close the gate, wait until a call is blocked, change the faults or
// values and open the gate again, and the held call sees the change. The readiness watch's
// callback has a separate mutex.
void FaultStoreControl::set(const std::string& key, std::string_view value) {
    std::lock_guard lock(mutex_);
    values_[key] = std::string(value);
}

void FaultStoreControl::erase(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

void FaultStoreControl::edit(
    const std::string& key,
    const std::function<std::optional<std::string>(std::optional<std::string>)>& change) {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    // `change` runs with the mutex held, so it must not call the control's own methods, which lock
    // the same mutex.
    auto changed = change(found == values_.end() ? std::nullopt : std::optional(found->second));
    if (changed) {
        values_[key] = std::move(*changed);
    } else {
        values_.erase(key);
    }
}

void FaultStoreControl::setOtherCopies(const std::string& key, std::vector<std::string> texts) {
    std::lock_guard lock(mutex_);
    otherCopies_[key] = std::move(texts);
}

std::optional<std::string> FaultStoreControl::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<FaultStoreControl::Write> FaultStoreControl::writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

int FaultStoreControl::reads(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = reads_.find(key);
    return found == reads_.end() ? 0 : found->second;
}

std::set<std::thread::id> FaultStoreControl::callingThreads() const {
    std::lock_guard lock(mutex_);
    return threads_;
}

void FaultStoreControl::closeGate() {
    std::lock_guard lock(mutex_);
    gateOpen_ = false;
}

bool FaultStoreControl::callBlocked() const {
    std::lock_guard lock(mutex_);
    return blockedCalls_ > 0;
}

void FaultStoreControl::openGate() {
    std::lock_guard lock(mutex_);
    gateOpen_ = true;
    gateChanged_.notify_all();
}

void FaultStoreControl::waitUntilCallBlocked() {
    std::unique_lock lock(mutex_);
    // The condition also holds for a call that blocked before this wait began. The gate has to be
    // closed first, since an open one blocks no call and the wait would not end.
    gateChanged_.wait(lock, [this] { return blockedCalls_ > 0; });
}

void FaultStoreControl::failReads(std::optional<Kind> kind) {
    std::lock_guard lock(mutex_);
    readFailure_ = kind;
}

// Each call replaces all three settings, so passing no kind also drops an earlier key and message.
void FaultStoreControl::failWrites(std::optional<Kind> kind, std::optional<std::string> onlyKey,
                                   std::optional<std::string> message) {
    std::lock_guard lock(mutex_);
    writeFailure_ = kind;
    writeFailureKey_ = std::move(onlyKey);
    writeFailureMessage_ = std::move(message);
}

void FaultStoreControl::setKeeper(SecureStoreError::Keeper keeper) {
    std::lock_guard lock(mutex_);
    keeper_ = keeper;
}

void FaultStoreControl::makeUnreadable(std::string keptAs) {
    std::lock_guard lock(mutex_);
    unreadableKeptAs_ = std::move(keptAs);
}

void FaultStoreControl::failMaking(int count) {
    std::lock_guard lock(mutex_);
    makeFailures_ = count;
}

std::unique_ptr<SecureStore> makeFaultStore(const std::shared_ptr<FaultStoreControl>& control) {
    {
        // The lock ends with this block because the FaultStore constructor calls noteLifetime(),
        // which takes the same mutex. With a count of 2, two attempts throw and the third makes a
        // store.
        std::lock_guard lock(control->mutex_);
        if (control->makeFailures_ > 0) {
            --control->makeFailures_;
            throw SecureStoreError(SecureStoreError::Kind::NoService, "test: no store on the bus");
        }
    }
    return std::make_unique<FaultStore>(control);
}

void FaultStoreControl::setDelay(std::chrono::microseconds delay) {
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

// Enters and returns with the caller's lock held, but releases it while sleeping or waiting.
// Callers must read the control's fields only afterwards, as they may have changed in between.
void FaultStoreControl::passGate(std::unique_lock<std::mutex>& lock) {
    if (delay_.count() > 0) {
        // Copied because setDelay() may change the field once the mutex is released.
        const auto delay = delay_;
        lock.unlock();
        std::this_thread::sleep_for(delay);
        lock.lock();
    }
    // Noted before the gate, so callingThreads() includes a thread that is still blocked.
    threads_.insert(std::this_thread::get_id());
    if (gateOpen_) {
        return;
    }
    ++blockedCalls_;
    // The same condition variable serves waitUntilCallBlocked() and the calls held here, so all
    // waiters are woken and each checks its own condition.
    gateChanged_.notify_all();
    // Waiting releases the mutex, which lets openGate() in. If the gate is closed again before
    // this thread wakes, it stays blocked.
    gateChanged_.wait(lock, [this] { return gateOpen_; });
    --blockedCalls_;
}

std::optional<otp::SecureString> FaultStore::readValue(const std::string& key) {
    FaultStoreControl& control = *control_;
    std::unique_lock lock(control.mutex_);
    control.passGate(lock);
    // Counted before the faults are checked, so reads() includes refused reads.
    ++control.reads_[key];
    if (control.readFailure_) {
        throw SecureStoreError(*control.readFailure_, "test: read refused", control.keeper_);
    }
    if (control.unreadableKeptAs_) {
        throw UnreadableStore("test: the store cannot be decrypted");
    }
    const auto found = control.values_.find(key);
    if (found == control.values_.end()) {
        return std::nullopt;
    }
    return otp::SecureString(found->second);
}

void FaultStore::writeValue(const std::string& key, std::string_view value) {
    FaultStoreControl& control = *control_;
    std::unique_lock lock(control.mutex_);
    control.passGate(lock);
    // Without a key the failure hits every write; with one, writes to other keys go on to the next
    // check.
    if (control.writeFailure_ && (!control.writeFailureKey_ || *control.writeFailureKey_ == key)) {
        throw SecureStoreError(*control.writeFailure_,
                               control.writeFailureMessage_.value_or("test: write refused"),
                               control.keeper_);
    }
    if (control.unreadableKeptAs_) {
        throw UnreadableStore("test: the store cannot be decrypted");
    }
    control.values_[key] = std::string(value);
    // Only writes that got past both faults are recorded; values placed by set() or edit() are
    // not.
    control.writes_.push_back({key, std::string(value)});
}

std::vector<otp::SecureString> FaultStore::otherValues(const std::string& key) {
    FaultStoreControl& control = *control_;
    // Skips passGate() and the faults, so this call is neither delayed nor blocked and its thread
    // is not recorded.
    const std::lock_guard lock(control.mutex_);
    std::vector<otp::SecureString> texts;
    for (const std::string& text : control.otherCopies_[key]) {
        texts.emplace_back(text);
    }
    return texts;
}

std::optional<std::string> FaultStore::keepUnreadable() {
    FaultStoreControl& control = *control_;
    std::unique_lock lock(control.mutex_);
    control.passGate(lock);
    if (!control.unreadableKeptAs_) {
        return std::nullopt;
    }
    control.values_.clear();
    // Hands over the name and ends the unreadable state in one step, so a second call returns
    // nothing and later reads find an empty store.
    return std::exchange(control.unreadableKeptAs_, std::nullopt);
}

int FaultStoreControl::unlockRequests() const {
    std::lock_guard lock(mutex_);
    return unlockRequests_;
}

void FaultStoreControl::unlockOnRequest(bool unlocks) {
    std::lock_guard lock(mutex_);
    unlockOnRequest_ = unlocks;
}

void FaultStoreControl::noteLifetime(std::string what) {
    std::lock_guard lock(mutex_);
    lifetimes_.push_back(std::move(what));
}

std::vector<std::string> FaultStoreControl::lifetimes() const {
    std::lock_guard lock(mutex_);
    return lifetimes_;
}

void FaultStoreControl::announceReady() {
    // The callback runs under watchMutex_, so it must not destroy the watch, whose destructor
    // locks that mutex. Joining makes the call complete before this returns.
    std::thread([this] {
        std::lock_guard lock(watchMutex_);
        if (mayBeReady_) {
            mayBeReady_();
        }
    }).join();
}

FaultStore::FaultStore(std::shared_ptr<FaultStoreControl> control)
    : control_(std::move(control)) {
    control_->noteLifetime("store made");
}

FaultStore::~FaultStore() {
    control_->noteLifetime("store gone");
}

// Ends only failures of kind Locked: an injected Busy failure stays, and an unset one compares
// unequal. The request is counted even when unlocking is off.
void FaultStore::requestUnlock() {
    FaultStoreControl& control = *control_;
    std::unique_lock lock(control.mutex_);
    control.passGate(lock);
    ++control.unlockRequests_;
    if (control.unlockOnRequest_) {
        if (control.readFailure_ == FaultStoreControl::Kind::Locked) {
            control.readFailure_.reset();
        }
        if (control.writeFailure_ == FaultStoreControl::Kind::Locked) {
            control.writeFailure_.reset();
        }
    }
}

// The control has a single callback slot, so a second watch would replace the first one's
// callback, and destroying either would empty the slot.
class FaultWatch final : public StoreReadinessWatch {
public:
    FaultWatch(std::shared_ptr<FaultStoreControl> control, std::function<void()> mayBeReady)
        : control_(std::move(control)) {
        control_->noteLifetime("watch made");
        const std::lock_guard lock(control_->watchMutex_);
        control_->mayBeReady_ = std::move(mayBeReady);
    }
    ~FaultWatch() override {
        {
            // Waits for an announcement in progress, so the callback cannot run once the
            // destructor has finished.
            const std::lock_guard lock(control_->watchMutex_);
            control_->mayBeReady_ = nullptr;
        }
        control_->noteLifetime("watch gone");
    }
    FaultWatch(const FaultWatch&) = delete;
    FaultWatch& operator=(const FaultWatch&) = delete;
    FaultWatch(FaultWatch&&) = delete;
    FaultWatch& operator=(FaultWatch&&) = delete;

private:
    std::shared_ptr<FaultStoreControl> control_;
};

std::unique_ptr<StoreReadinessWatch>
makeFaultWatch(const std::shared_ptr<FaultStoreControl>& control,
               std::function<void()> mayBeReady) {
    return std::make_unique<FaultWatch>(control, std::move(mayBeReady));
}
