// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/storage/account_storage.h"

#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <optional>
#include <span>
#include <utility>

namespace {

using Kind = SecureStoreError::Kind;
using Keeper = SecureStoreError::Keeper;
using Stage = StoredList::Stage;

// How a failure of the store is told: in the log, and in the window's sentences.
struct FailureWords {
    const char* inLog;
    QString reason; // what is wrong, as a sentence's part: "the keyring is locked"
    QString until;  // when what waits will be written by itself; "" when only a try helps
};

// Whether the failure may pass by itself, so that trying again on a schedule is worth it.
bool mayPass(Kind kind) {
    switch (kind) {
    case Kind::NoService:
    case Kind::Locked:
    case Kind::NoKeyring:
    case Kind::NotAllowed:
    case Kind::Refused:
    case Kind::Busy:
        return true;
    case Kind::Other:
        break;
    }
    return false;
}

// A locked store, or one with no place for values yet, in the words of the program that
// keeps it: what its user sees there, and what the notice's Unlock does with it.
FailureWords keeperWords(Kind kind, Keeper keeper) {
    const bool locked = kind == Kind::Locked;
    const char* inLog =
        locked ? "the secure store is locked" : "the secure store has no keyring yet";
    switch (keeper) {
    case Keeper::KWallet:
        return locked ? FailureWords{inLog, QStringLiteral("the KDE wallet is closed"),
                                     QStringLiteral("it is opened")}
                      : FailureWords{inLog,
                                     QStringLiteral(
                                         "there is no wallet yet; Unlock makes one in KDE Wallet"),
                                     QStringLiteral("there is one")};
    case Keeper::KeePassXC:
        return locked ? FailureWords{inLog, QStringLiteral("the KeePassXC database is locked"),
                                     QStringLiteral("it is unlocked")}
                      : FailureWords{inLog,
                                     QStringLiteral("no KeePassXC database is open; open yours "
                                                    "in KeePassXC, or Unlock makes a new one"),
                                     QStringLiteral("one is open")};
    case Keeper::GnomeKeyring:
    case Keeper::Unknown:
        break;
    }
    return locked ? FailureWords{inLog, QStringLiteral("the keyring is locked"),
                                 QStringLiteral("it is unlocked")}
                  : FailureWords{inLog, QStringLiteral("there is no keyring yet; Unlock makes one"),
                                 QStringLiteral("there is one")};
}

// `message`: the store's own, which names the place for a refusal. `keeper`: the program
// that keeps the store, whose words a locked store is told in.
FailureWords wordsFor(Kind kind, const std::string& message, Keeper keeper = Keeper::Unknown) {
    switch (kind) {
    case Kind::NoService:
        return {"no secure store is running", QStringLiteral("no secure store is running"),
                QStringLiteral("one is running")};
    case Kind::Locked:
    case Kind::NoKeyring:
        return keeperWords(kind, keeper);
    case Kind::NotAllowed:
        return {"the secure store has not allowed access",
                keeper == Keeper::KeePassXC
                    ? QStringLiteral("KeePassXC has not allowed this program access")
                    : QStringLiteral("the keyring has not allowed this program access"),
                QStringLiteral("it is allowed")};
    case Kind::Refused: {
        // The store names the place first; what it was doing, in parentheses, is for the log.
        const std::string place = message.substr(0, message.find(" ("));
        return {"the store's place refuses access",
                place.empty() ? QStringLiteral("the store's folder refuses writing")
                              : QString::fromStdString(place),
                QStringLiteral("writing is allowed")};
    }
    case Kind::Busy:
        return {"another program holds the secure store",
                QStringLiteral("another program is using the store file"),
                QStringLiteral("it is free")};
    case Kind::Other:
        break;
    }
    return {"the secure store failed", QStringLiteral("the secure store failed"), QString()};
}

QString capitalised(QString text) {
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

QString accountsWaiting(std::size_t count) {
    return count == 1 ? QStringLiteral("1 account waits")
                      : QStringLiteral("%1 accounts wait").arg(count);
}

// What the sentences depend on besides the notice.
struct NoticeFacts {
    Kind failureKind = Kind::Other;
    std::string failureMessage;
    Keeper failureKeeper = Keeper::Unknown;
    std::size_t waiting = 0; // changes not stored yet
    bool everRead = false;   // whether the stored list is shown
    std::optional<QString> keptAsideAs;
};

// Every sentence the window shows about the stored list.
QString noticeText(AccountStorage::Notice notice, const NoticeFacts& facts) {
    using Notice = AccountStorage::Notice;
    const FailureWords words =
        wordsFor(facts.failureKind, facts.failureMessage, facts.failureKeeper);
    switch (notice) {
    case Notice::None:
        return {};
    case Notice::CannotLoad:
        if (words.until.isEmpty()) {
            return capitalised(words.reason) +
                   QStringLiteral(": accounts can't be loaded or saved");
        }
        return capitalised(words.reason) + QStringLiteral(": the saved accounts show as soon as ") +
               words.until;
    case Notice::NotSaved: {
        QString text = QStringLiteral("Not saved yet: ") + words.reason + QStringLiteral(". ");
        if (words.until.isEmpty()) {
            text += QStringLiteral("It will be tried again with the next change");
        } else if (facts.everRead) {
            text += QStringLiteral("It will be saved as soon as ") + words.until;
        } else {
            text += QStringLiteral("It will be saved, and the saved accounts shown, as soon as ") +
                    words.until;
        }
        return text + QStringLiteral(". ") + accountsWaiting(facts.waiting);
    }
    case Notice::WillKeepAside:
        return QStringLiteral("The saved account list could not be read; it will be kept aside");
    case Notice::KeptAside:
        return QStringLiteral("The saved account list could not be read; it was kept aside") +
               (facts.keptAsideAs.value_or(QString()).isEmpty() ? QString()
                                                                : " as " + *facts.keptAsideAs);
    case Notice::ChangedOutside:
        return QStringLiteral("The stored list changed outside this window and was reloaded");
    }
    return {};
}

// Why what waits is not stored yet, for the dialog that asks before the window closes.
QString waitText(bool failing, Kind kind, const std::string& message, Keeper keeper) {
    if (!failing) {
        return QStringLiteral("They are being saved.");
    }
    return capitalised(wordsFor(kind, message, keeper).reason) + '.';
}

// A name for the log: the stored name with control characters shown as "?". Never a secret.
std::string loggedName(const std::string& name) {
    std::string shown;
    for (const char ch : name) {
        shown += static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f ? '?' : ch;
    }
    return '"' + shown + '"';
}

std::string loggedNames(std::span<const StoredList::NumberedChange> changes, std::uint64_t after) {
    std::string names;
    for (const StoredList::NumberedChange& numbered : changes) {
        if (numbered.number <= after) {
            continue;
        }
        if (!names.empty()) {
            names += ", ";
        }
        names += loggedName(numbered.change.account.name);
        if (numbered.change.kind == ListChange::Kind::Remove) {
            names += " (deleted)";
        }
    }
    return names;
}

const char* stageText(Stage stage) {
    switch (stage) {
    case Stage::Read:
        return "reading the secure store";
    case Stage::KeepAside:
        return "keeping the unreadable list aside (the list was not written)";
    case Stage::Write:
        return "writing the secure store";
    }
    return "";
}

} // namespace

AccountStorage::AccountStorage(StoreQueue::StoreFactory factory, std::chrono::milliseconds exitWait,
                               StoreQueue::WatchFactory watch, QObject* parent)
    : QObject(parent)
    , queue_(this, std::move(factory), exitWait, {std::move(watch), [this] { tryAgain(); }}) {
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &AccountStorage::tryAgain);
}

AccountStorage::~AccountStorage() {
    retryTimer_.stop();
    writeAtExit();
}

void AccountStorage::load() {
    if ((state_ == State::NotLoaded || state_ == State::ReadFailed) && !busy()) {
        startRead();
    }
}

quint64 AccountStorage::record(ListChange change) {
    static quint64 lastTicket = 0; // unique across storages, so tests can tell saves apart
    const quint64 ticket = ++lastTicket;
    unsaved_.push_back({++lastNumber_, std::move(change), ticket});
    needsWrite_ = true;
    // The write starts once control is back in the event loop, so that changes made
    // together (in one turn of the loop) are stored together, never one without the other.
    if (!busy() && !writeScheduled_) {
        writeScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            writeScheduled_ = false;
            if (!busy() && needsWrite_) {
                startWrite();
            }
        });
    }
    if (notice_ == Notice::NotSaved) {
        setNotice(notice_); // one more account waits
    }
    emit pendingChanged();
    return ticket;
}

void AccountStorage::tryAgain() {
    retryTimer_.stop();
    if (busy()) {
        retryWanted_ = true;
        return;
    }
    if (!unsaved_.empty()) {
        startWrite();
    } else if (state_ == State::ReadFailed) {
        startRead();
    }
}

void AccountStorage::requestUnlock() {
    if (!unlockAsked_) {
        unlockAsked_ = true;
        queue_.post([this](SecureStore& store) -> StoreQueue::Delivery {
            try {
                store.requestUnlock();
            } catch (const SecureStoreError& error) {
                qWarning("Asking the secure store to unlock failed: %s", error.what());
            }
            return [this] { unlockAsked_ = false; };
        });
    }
    tryAgain();
}

void AccountStorage::setRetryDelays(std::chrono::milliseconds first,
                                    std::chrono::milliseconds last) {
    firstRetry_ = first;
    lastRetry_ = last;
    nextRetry_ = first;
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

std::vector<StoredList::NumberedChange> AccountStorage::numberedChanges() const {
    std::vector<StoredList::NumberedChange> changes;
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
        return [this, outcome = stored->read(store)] { onOutcome(outcome, 0); };
    });
}

void AccountStorage::startWrite() {
    retryTimer_.stop();
    needsWrite_ = false;
    inFlight_ = unsaved_.size();
    queue_.post([this, stored = stored_,
                 changes = numberedChanges()](SecureStore& store) -> StoreQueue::Delivery {
        return [this, outcome = stored->write(store, changes), count = changes.size()] {
            onOutcome(outcome, count);
        };
    });
}

void AccountStorage::writeAtExit() {
    // Every change not stored yet, whether or not a write failed before: the write under
    // way, if any, runs first, and the changes it stores are skipped by number.
    if (unsaved_.empty()) {
        return;
    }
    const auto changes = numberedChanges();
    // The job only leaves its outcome here and says it has ended; this side does all the
    // telling. A worker abandoned at exit may end while the program is already tearing
    // down its logging, so it must not log.
    struct ExitWrite {
        std::optional<StoredList::Outcome> outcome;
        std::atomic<bool> ended = false;
    };
    auto exitWrite = std::make_shared<ExitWrite>();
    queue_.post([stored = stored_, changes, exitWrite](SecureStore& store) -> StoreQueue::Delivery {
        exitWrite->outcome = stored->write(store, changes);
        exitWrite->ended.store(true, std::memory_order_release);
        return {};
    });
    if (!queue_.finish() && !exitWrite->ended.load(std::memory_order_acquire)) {
        qWarning("Not saved, lost at exit: %s", loggedNames(changes, 0).c_str());
        return;
    }
    const StoredList::Outcome& outcome = *exitWrite->outcome;
    if (outcome.failure) {
        qWarning("Saving the accounts at exit failed: %s: %s: %s",
                 stageText(outcome.failure->stage),
                 wordsFor(outcome.failure->kind, outcome.failure->message).inLog,
                 outcome.failure->message.c_str());
        qWarning("Not saved, lost at exit: %s", loggedNames(changes, outcome.storedUpTo).c_str());
    }
}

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

void AccountStorage::goOn(const std::optional<StoredList::Failure>& failure) {
    const bool wanted = std::exchange(retryWanted_, false);
    if (!failure) {
        nextRetry_ = firstRetry_;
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

void AccountStorage::scheduleRetry(Kind kind) {
    if (!mayPass(kind) || (unsaved_.empty() && state_ != State::ReadFailed)) {
        return;
    }
    retryTimer_.start(nextRetry_);
    nextRetry_ = std::min(nextRetry_ * 2, lastRetry_);
}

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
        carried = carried > 0 ? carried - 1 : 0;
        entry = stored ? unsaved_.erase(entry) : std::next(entry);
    }
    return answers;
}

std::optional<std::vector<TotpAccount>>
AccountStorage::listToShow(const StoredList::Outcome& outcome) const {
    if (!outcome.listChanged) {
        return std::nullopt;
    }
    std::vector<TotpAccount> shown = outcome.list;
    for (const Unsaved& entry : unsaved_) {
        applyChange(shown, entry.change);
    }
    return shown;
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
        if (!keptAsideAs_) {
            keptAsideAs_ = QString();
        }
    }
}

void AccountStorage::logFailure(const char* doing, const StoredList::Failure& failure) {
    std::string said = std::string(doing) + " the accounts failed: " + stageText(failure.stage) +
                       ": " + wordsFor(failure.kind, failure.message).inLog + ": " +
                       failure.message;
    if (said != lastLogged_) {
        qWarning("%s", said.c_str());
        lastLogged_ = std::move(said);
    }
}

AccountStorage::Notice AccountStorage::noteFailure(const StoredList::Outcome& outcome) {
    const StoredList::Failure& failure = *outcome.failure;
    // A failure after the read means the read itself succeeded.
    if (failure.stage != Stage::Read && !everRead()) {
        state_ = outcome.keepingAsidePending ? State::Unreadable : State::Loaded;
    }
    const bool loading = !everRead();
    if (loading) {
        state_ = State::ReadFailed;
    }
    logFailure(loading ? "Loading" : "Saving", failure);
    failureKind_ = failure.kind;
    failureMessage_ = failure.message;
    failureKeeper_ = failure.keeper;
    return loading && unsaved_.empty() ? Notice::CannotLoad : Notice::NotSaved;
}

AccountStorage::Notice AccountStorage::noteSuccess(const StoredList::Outcome& outcome) {
    state_ = outcome.keepingAsidePending ? State::Unreadable : State::Loaded;
    if (!lastLogged_.empty() && unsaved_.empty()) {
        qWarning("The secure store took the accounts again: nothing waits");
    }
    if (unsaved_.empty()) {
        lastLogged_.clear();
    }
    if (outcome.changedOutside) {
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

void AccountStorage::setNotice(Notice notice) {
    notice_ = notice;
    QString problem = noticeText(notice, {failureKind_, failureMessage_, failureKeeper_,
                                          unsaved_.size(), everRead(), keptAsideAs_});
    if (problem_ != problem) {
        problem_ = std::move(problem);
        emit problemChanged();
    }
}
