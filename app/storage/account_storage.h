// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/list_changes.h"
#include "accounts/stored_list.h"
#include "accounts/totp_account.h"
#include "app/storage/retry_schedule.h"
#include "app/storage/storage_notice.h"
#include "app/storage/store_queue.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Moves the account list between the screen and the secure store without blocking the UI
// thread and without losing accounts.
//
// - load() reads the stored list; listReplaced(list) follows with what the screen must show:
//   the stored list with this window's changes that are not stored yet applied on top.
// - record(change) is told each change the screen has already made (add, remove, undo) and
//   returns a ticket (1, 2, 3 … in each object); changes made in one turn of the event
//   loop are written together; saveFinished(ticket, saved) answers it once a write that
//   includes the change has ended: false once when a write that carried it failed, and
//   true when it is stored, even by a later write. Several changes may be answered by one
//   write.
// - Every write reads the stored text first and compares it with what this program last
//   read or wrote. When it changed outside (another copy, another keyring, another
//   program), this window's unsaved changes are applied again on top of the list stored
//   now, that list is written, listReplaced gives the screen the result, and problem()
//   says so. Nothing is ever written over a list that was not read.
// - A change that could not be written stays pending, whatever the failure, until it is
//   stored or the object is destroyed. What waits (pending changes, or the stored list when
//   its read failed) is tried again: at once on every user action (record, tryAgain,
//   requestUnlock) and when the store's readiness watch says the store may be ready; and on
//   a schedule (RetrySchedule) that starts at 1 s and doubles up to 30 s: for as long as it
//   lasts after a failure that may pass by itself (locked, busy, refused, no store
//   running), five times in a row after any other. A read that succeeds shows the stored
//   list with the pending changes on top, and they are written over it.
// - When the stored text could not be read at all (no store, locked, refused), nothing is
//   written: saves answer false, and the changes stay pending.
// - Texts that are not a valid list, and other copies under the same key, are kept as they
//   are under "totp_accounts.unreadable" (".2", ".3" … for different ones) before the first
//   write; if keeping them fails, the list is not written. A store whose content cannot be
//   read at all (the Windows file that no longer decrypts) is taken the same way: the store
//   moves it aside at the first write, and problem() names where it went.
// - Changes not yet stored when the object is destroyed (the window closed, a signal to
//   end) are written then, the same way, after any failure too; the worker gets a bounded
//   time for that. The names of the accounts whose change could not be written then are
//   logged, never their secrets.
// - Every failure goes to standard error without stored text or secrets (a failure repeated
//   by the retries is said once); problem() holds a short sentence for the user, "" when
//   all is well, which counts the accounts whose change waits (an account deleted, put
//   back and deleted again counts once).
//
// All signals are emitted on the thread that owns this object.
class AccountStorage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    enum class State {
        NotLoaded,
        Loading,
        Loaded,     // the stored list is known; writes go over it
        ReadFailed, // the store could not be read; nothing is written until a read succeeds
        Unreadable, // the stored text is not a valid list; it is kept aside before a write
    };

    // Which sentence problem() shows; the texts are in storage_notice.cpp.
    using Notice = StorageNotice;

    // A change not stored yet, as the window names it: never its secret.
    struct PendingChange {
        std::string name;
        bool removal = false; // the account was deleted; otherwise added or put back
        friend bool operator==(const PendingChange&, const PendingChange&) = default;
    };

    // `watch` makes the store's readiness watch (none when empty); the store queue owns it.
    explicit AccountStorage(StoreQueue::StoreFactory factory = makeSecureStore,
                            std::chrono::milliseconds exitWait = StoreQueue::kDefaultExitWait,
                            StoreQueue::WatchFactory watch = watchStoreReadiness,
                            QObject* parent = nullptr);
    ~AccountStorage() override;

    AccountStorage(const AccountStorage&) = delete;
    AccountStorage& operator=(const AccountStorage&) = delete;
    AccountStorage(AccountStorage&&) = delete;
    AccountStorage& operator=(AccountStorage&&) = delete;

    // Starts reading the stored list, again after a failed read; otherwise does nothing.
    void load();
    quint64 record(ListChange change);
    // Tries at once what waits: the pending changes, else the read that failed. A user's
    // "Try again", and the readiness watch's call. Does nothing when nothing waits.
    void tryAgain();
    // Asks the store to unlock, through the desktop's own prompt (the program never sees
    // the password), then tries again; the watch or the schedule catch the unlock itself.
    void requestUnlock();
    // The retry schedule; for tests.
    void setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds last);
    // The wait before the next try on the schedule, when one is scheduled.
    [[nodiscard]] std::optional<std::chrono::milliseconds> scheduledRetry() const {
        return retryTimer_.isActive() ? std::optional(retryTimer_.intervalAsDuration())
                                      : std::nullopt;
    }

    [[nodiscard]] State state() const { return state_; }
    // Whether a read or write of the store is under way.
    [[nodiscard]] bool busy() const { return state_ == State::Loading || inFlight_ > 0; }
    [[nodiscard]] QString problem() const { return problem_; }
    // The changes not stored yet, in the order made.
    [[nodiscard]] std::vector<PendingChange> pendingChanges() const;
    // Whether the last call to the store failed and something waits for it.
    [[nodiscard]] bool failing() const {
        return notice_ == Notice::CannotLoad || notice_ == Notice::NotSaved;
    }
    // Whether that failure is a locked store, which requestUnlock() may open, one with no
    // keyring yet, which requestUnlock() asks the store to make, or one that has not allowed
    // access, which requestUnlock() has the store ask its user again.
    [[nodiscard]] bool canUnlock() const {
        using Kind = SecureStoreError::Kind;
        return failing() && (failureKind_ == Kind::Locked || failureKind_ == Kind::NoKeyring ||
                             failureKind_ == Kind::NotAllowed);
    }
    // One sentence: why the pending changes are not stored yet.
    [[nodiscard]] QString waitReason() const;

signals:
    void listReplaced(const std::vector<TotpAccount>& list);
    void saveFinished(quint64 ticket, bool saved);
    void problemChanged();
    // pendingChanges() changed.
    void pendingChanged();

private:
    struct Unsaved {
        std::uint64_t number = 0;
        ListChange change;
        quint64 ticket = 0;
        bool answered = false; // "not saved" was said; "saved" still follows
    };
    using Answers = std::vector<std::pair<quint64, bool>>;

    void startRead();
    void startWrite();
    // After an outcome: writes what waits, tries again what was asked meanwhile, or
    // schedules the next try.
    void goOn(const std::optional<StoredList::Failure>& failure);
    void scheduleRetry(SecureStoreError::Kind kind);
    // Whether a read of the store has succeeded, on its own or as part of a write.
    [[nodiscard]] bool everRead() const {
        return state_ == State::Loaded || state_ == State::Unreadable;
    }

    // A read or write has ended: its steps, in order.
    void onOutcome(const StoredList::Outcome& outcome, std::size_t written);
    // Drops the changes now stored; returns the answers to the tickets the outcome settles.
    Answers settleChanges(const StoredList::Outcome& outcome, std::size_t written);
    // The stored list with the changes not yet stored on top, when the list has changed.
    [[nodiscard]] std::optional<std::vector<TotpAccount>>
    listToShow(const StoredList::Outcome& outcome) const;
    // Logs what was found unreadable and what was kept aside, and remembers where.
    void noteKeptAside(const StoredList::Outcome& outcome);
    // Logs the failure, updates the state and returns the notice that says so.
    Notice noteFailure(const StoredList::Outcome& outcome);
    // Updates the state after a read or write that succeeded; returns the notice.
    Notice noteSuccess(const StoredList::Outcome& outcome);
    void setNotice(Notice notice);
    // Logs a failure unless it is the one logged last (the retries repeat it).
    void logFailure(const char* doing, const StoredList::Failure& failure);

    [[nodiscard]] std::vector<NumberedChange> numberedChanges() const;
    // How many accounts have a change not stored yet; several changes of one count once.
    [[nodiscard]] std::size_t accountsWaiting() const;

    State state_ = State::NotLoaded;
    bool needsWrite_ = false; // a change came that no write has taken yet
    bool writeScheduled_ = false;
    bool retryWanted_ = false; // tryAgain() came while a call was under way
    bool unlockAsked_ = false; // an unlock request is queued or under way
    std::size_t inFlight_ = 0; // how many of unsaved_ the write under way carries
    std::uint64_t lastNumber_ = 0;
    quint64 lastTicket_ = 0;
    std::vector<Unsaved> unsaved_; // in order; the front ones may be in the write under way
    // Whether anything was kept aside: where the store moved content it could not read, or
    // "" when texts were kept under other keys only.
    std::optional<QString> keptAsideAs_;
    Notice notice_ = Notice::None;
    // The store's failure that CannotLoad and NotSaved name, and its message.
    SecureStoreError::Kind failureKind_ = SecureStoreError::Kind::Other;
    std::string failureMessage_;
    SecureStoreError::Keeper failureKeeper_ = SecureStoreError::Keeper::Unknown;
    std::string lastLogged_; // the failure logged last; "" after a success
    QString problem_;        // the notice's text
    QTimer retryTimer_;
    RetrySchedule schedule_;
    // Lives on the worker: only jobs touch it, in order, and one abandoned at exit keeps it.
    std::shared_ptr<StoredList> stored_ = std::make_shared<StoredList>();
    StoreQueue queue_; // last: its jobs deliver into the members above
};
