// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/storage/account_storage.h"

#include "app/storage/exit_write.h"
#include "app/storage/failure_words.h"

#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <optional>
#include <utility>

// Keeps the changes the screen has made in unsaved_ until the store holds them, and runs the reads
// and writes of the store as jobs on queue_. Calls such as load(), record() and tryAgain() lead to
// startRead() or startWrite(), one at a time, with busy() holding back the next. Each job's result
// comes back to onOutcome(), which settles the tickets, updates the state, lets goOn() choose the
// next call and then emits the signals. A job works on a copy of the changes and on stored_, so
// unsaved_ can grow meanwhile; entries leave it only in settleChanges().
AccountStorage::AccountStorage(StoreQueue::StoreFactory factory, std::chrono::milliseconds exitWait,
                               StoreQueue::WatchFactory watch, QObject* parent)
    : QObject(parent)
    , queue_(this, std::move(factory), exitWait, {std::move(watch), [this] { tryAgain(); }}) {
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &AccountStorage::tryAgain);
}

// Covers changes made in the last turn of the event loop too: the zero timer that record() started
// is bound to this object and no longer fires, but their entries are already in unsaved_.
AccountStorage::~AccountStorage() {
    retryTimer_.stop();
    // The write under way, if any, runs first; the changes it stores are skipped by number.
    writeAtExit(queue_, stored_, numberedChanges());
}

// Does nothing while a write is under way, even if nothing was loaded yet: that write's outcome
// sets the state as a read's would.
void AccountStorage::load() {
    if ((state_ == State::NotLoaded || state_ == State::ReadFailed) && !busy()) {
        startRead();
    }
}

quint64 AccountStorage::record(ListChange change) {
    const quint64 ticket = ++lastTicket_;
    unsaved_.push_back({++lastNumber_, std::move(change), ticket});
    needsWrite_ = true;
    // The write starts once control is back in the event loop, so that changes made
    // together (in one turn of the loop) are stored together, never one without the other.
    if (!busy() && !writeScheduled_) {
        // While a call is under way no timer is needed: goOn() sees needsWrite_ when that call
        // ends.
        writeScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            writeScheduled_ = false;
            // Checked again because tryAgain() may have run since the timer was set: its write has
            // then taken these changes and cleared needsWrite_.
            if (!busy() && needsWrite_) {
                startWrite();
            }
        });
    }
    if (notice_ == Notice::NotSaved) {
        setNotice(notice_); // one more account may wait
    }
    emit pendingChanged();
    return ticket;
}

void AccountStorage::tryAgain() {
    retryTimer_.stop();
    if (busy()) {
        // Only noted here; goOn() takes it up when the call under way ends.
        retryWanted_ = true;
        return;
    }
    if (!unsaved_.empty()) {
        // Pending changes go before a failed read, since a write reads the store first and so
        // makes up for that read as well.
        startWrite();
    } else if (state_ == State::ReadFailed) {
        startRead();
    }
}

void AccountStorage::requestUnlock() {
    // One request at a time, so that repeated clicks do not queue several prompts. It is posted
    // before tryAgain() posts its read or write, which therefore comes after it.
    if (!unlockAsked_) {
        unlockAsked_ = true;
        queue_.post([this](SecureStore& store) -> StoreQueue::Delivery {
            try {
                store.requestUnlock();
            } catch (const SecureStoreError& error) {
                qWarning("Asking the secure store to unlock failed: %s", error.what());
            }
            // Reached after a failure too, as the exception is caught above; otherwise the flag
            // would stay set and no later request would be made.
            return [this] { unlockAsked_ = false; };
        });
    }
    tryAgain();
}

void AccountStorage::setRetryDelays(std::chrono::milliseconds first,
                                    std::chrono::milliseconds last) {
    schedule_.setWaits(first, last);
}

std::vector<AccountStorage::PendingChange> AccountStorage::pendingChanges() const {
    std::vector<PendingChange> pending;
    pending.reserve(unsaved_.size());
    for (const Unsaved& entry : unsaved_) {
        pending.push_back(
            {entry.change.account.name, entry.change.kind == ListChange::Kind::Remove});
    }
    return pending;
}

QString AccountStorage::waitReason() const {
    return waitText(failing(), failureKind_, failureMessage_, failureKeeper_);
}

std::size_t AccountStorage::accountsWaiting() const {
    // An account deleted, put back and deleted again is one account waiting, not three.
    std::vector<const TotpAccount*> accounts;
    for (const Unsaved& entry : unsaved_) {
        const auto same = [&](const TotpAccount* seen) { return *seen == entry.change.account; };
        if (std::none_of(accounts.begin(), accounts.end(), same)) {
            accounts.push_back(&entry.change.account);
        }
    }
    return accounts.size();
}

std::vector<NumberedChange> AccountStorage::numberedChanges() const {
    std::vector<NumberedChange> changes;
    changes.reserve(unsaved_.size());
    for (const Unsaved& entry : unsaved_) {
        changes.push_back({entry.number, entry.change});
    }
    return changes;
}

void AccountStorage::startRead() {
    retryTimer_.stop();
    state_ = State::Loading;
    queue_.post([this, stored = stored_](SecureStore& store) -> StoreQueue::Delivery {
        // The read runs while this capture is initialised, on the worker; only the body, which
        // touches members, runs on delivery.
        return [this, outcome = stored->read(store)] { onOutcome(outcome, 0); };
    });
}

// Needs at least one entry in unsaved_: with none, inFlight_ would be 0 and busy() would deny the
// write under way.
void AccountStorage::startWrite() {
    retryTimer_.stop();
    needsWrite_ = false;
    inFlight_ = unsaved_.size();
    queue_.post([this, stored = stored_,
                 changes = numberedChanges()](SecureStore& store) -> StoreQueue::Delivery {
        // The count is the one the write set out with, as record() may have added entries since.
        return [this, outcome = stored->write(store, changes), count = changes.size()] {
            onOutcome(outcome, count);
        };
    });
}

// The order matters: settling comes first because the notice and the next call depend on what
// still waits, and the state is set before goOn() reads it. As goOn() runs before the signals, a
// receiver that calls record() finds any new write already under way.
void AccountStorage::onOutcome(const StoredList::Outcome& outcome, std::size_t written) {
    inFlight_ = 0;
    const std::size_t waitingBefore = unsaved_.size();
    const Answers answers = settleChanges(outcome, written);
    const auto shown = listToShow(outcome);
    noteKeptAside(outcome);
    const Notice notice = outcome.failure ? noteFailure(outcome) : noteSuccess(outcome);

    // Signals go out last: their receivers may make new changes.
    goOn(outcome.failure);
    if (shown) {
        emit listReplaced(*shown);
    }
    setNotice(notice);
    if (unsaved_.size() != waitingBefore) {
        emit pendingChanged();
    }
    for (const auto& [ticket, saved] : answers) {
        emit saveFinished(ticket, saved);
    }
}

// After a failure a new call starts at once only if a change came or a try was asked for
// meanwhile; otherwise the timer decides, or a failing store would be called without pause.
void AccountStorage::goOn(const std::optional<StoredList::Failure>& failure) {
    const bool wanted = std::exchange(retryWanted_, false);
    if (!failure) {
        schedule_.afterSuccess();
    }
    // After a success the changes still waiting are written at once: those made meanwhile,
    // and those a failed write left when this was a read.
    if (!unsaved_.empty() && (needsWrite_ || wanted || !failure)) {
        startWrite();
    } else if (wanted && state_ == State::ReadFailed) {
        startRead();
    } else if (failure) {
        scheduleRetry(failure->kind);
    }
}

void AccountStorage::scheduleRetry(SecureStoreError::Kind kind) {
    if (unsaved_.empty() && state_ != State::ReadFailed) {
        return;
    }
    // Without a wait the schedule has given up, and the next try comes from a user action or the
    // readiness watch.
    if (const auto wait = schedule_.afterFailure(kind)) {
        retryTimer_.start(*wait);
    }
}

// Relies on unsaved_ being in number order with the carried changes in front. Say 4, 5 and 6 wait
// and a write of the first two fails with storedUpTo 3: 4 and 5 are answered false and kept, 6
// gets no answer. If the next write carries all three and storedUpTo is 6, each is answered true
// and dropped.
AccountStorage::Answers AccountStorage::settleChanges(const StoredList::Outcome& outcome,
                                                      std::size_t written) {
    // Changes now in the store are answered and dropped; those the failed write carried
    // are answered once, and kept for the next write, which answers them again once stored.
    Answers answers;
    std::size_t carried = written;
    for (auto entry = unsaved_.begin(); entry != unsaved_.end();) {
        const bool stored = entry->number <= outcome.storedUpTo;
        if (stored || (carried > 0 && !entry->answered)) {
            answers.emplace_back(entry->ticket, stored);
            entry->answered = true;
        }
        // Stops at 0, as the unsigned count would wrap round and later entries would pass for
        // carried ones.
        carried = carried > 0 ? carried - 1 : 0;
        entry = stored ? unsaved_.erase(entry) : std::next(entry);
    }
    return answers;
}

std::optional<std::vector<TotpAccount>>
AccountStorage::listToShow(const StoredList::Outcome& outcome) const {
    // The screen made its own changes before recording them, so a store found as known has nothing
    // new to show.
    if (outcome.found == StoredList::Found::AsKnown) {
        return std::nullopt;
    }
    return listWithChanges(outcome.list, numberedChanges(), outcome.storedUpTo);
}

void AccountStorage::noteKeptAside(const StoredList::Outcome& outcome) {
    if (!outcome.unreadableReason.empty()) {
        qWarning("The stored account list is unreadable: %s; it is kept aside before the list "
                 "is written",
                 outcome.unreadableReason.c_str());
    }
    if (!outcome.storeKeptAs.empty()) {
        qWarning("The unreadable store was kept aside as %s", outcome.storeKeptAs.c_str());
        keptAsideAs_ = QString::fromStdString(outcome.storeKeptAs);
    }
    for (const std::string& key : outcome.keptUnder) {
        qWarning("An unreadable or extra copy of the account list was kept under \"%s\"",
                 key.c_str());
        // A place already noted, just above or by an earlier outcome, is not overwritten.
        if (!keptAsideAs_) {
            keptAsideAs_ = QString();
        }
    }
}

void AccountStorage::logFailure(const char* doing, const StoredList::Failure& failure) {
    std::string said = std::string(doing) + " the accounts failed: " + stageText(failure.stage) +
                       ": " + wordsFor(failure.kind, failure.message).inLog + ": " +
                       failure.message;
    // The whole text is compared, so a retry that fails at another stage or for another reason is
    // logged again.
    if (said != lastLogged_) {
        qWarning("%s", said.c_str());
        lastLogged_ = std::move(said);
    }
}

AccountStorage::Notice AccountStorage::noteFailure(const StoredList::Outcome& outcome) {
    const StoredList::Failure& failure = *outcome.failure;
    // A failure after the read means the read itself succeeded.
    if (failure.stage != StoredList::Stage::Read && !everRead()) {
        state_ = outcome.keepingAsidePending ? State::Unreadable : State::Loaded;
    }
    // Asked after the update above: a first write that read the store but failed later counts as
    // saving, not loading.
    const bool loading = !everRead();
    if (loading) {
        state_ = State::ReadFailed;
    }
    logFailure(loading ? "Loading" : "Saving", failure);
    failureKind_ = failure.kind;
    failureMessage_ = failure.message;
    failureKeeper_ = failure.keeper;
    // Once a change waits, the notice speaks of that change, even when the store was never read.
    return loading && unsaved_.empty() ? Notice::CannotLoad : Notice::NotSaved;
}

AccountStorage::Notice AccountStorage::noteSuccess(const StoredList::Outcome& outcome) {
    state_ = outcome.keepingAsidePending ? State::Unreadable : State::Loaded;
    if (!lastLogged_.empty() && unsaved_.empty()) {
        qWarning("The secure store took the accounts again: nothing waits");
    }
    if (unsaved_.empty()) {
        // Kept while changes wait: a read that succeeds between two failed writes must not make
        // the same failure be logged twice.
        lastLogged_.clear();
    }
    if (outcome.found == StoredList::Found::ChangedOutside) {
        qWarning("The stored account list changed outside this window; this window's "
                 "changes were applied on top of it");
        return Notice::ChangedOutside;
    }
    if (outcome.keepingAsidePending) {
        return Notice::WillKeepAside;
    }
    if (notice_ == Notice::ChangedOutside) {
        return notice_; // stays until the user closes the window
    }
    return keptAsideAs_ ? Notice::KeptAside : Notice::None;
}

// Also called with the notice unchanged, since the text depends on the number of accounts waiting.
// The failure fields must be set before, as noteFailure() does.
void AccountStorage::setNotice(Notice notice) {
    notice_ = notice;
    QString problem = noticeText(notice, {failureKind_, failureMessage_, failureKeeper_,
                                          accountsWaiting(), everRead(), keptAsideAs_});
    if (problem_ != problem) {
        problem_ = std::move(problem);
        emit problemChanged();
    }
}
