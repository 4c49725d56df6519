// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/storage/account_storage.h"

#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

using Kind = SecureStoreError::Kind;
using Stage = StoredList::Stage;

// How a failure of the store is told: in the log, and at the start of the window's notice.
struct FailureWords {
    const char* inLog;
    const char* inNotice;
};

FailureWords wordsFor(Kind kind) {
    switch (kind) {
    case Kind::NoService:
        return {"no secure store is running", "No secure store is running"};
    case Kind::Locked:
        return {"the secure store is locked or refused access", "The secure store is locked"};
    case Kind::Refused:
    case Kind::Busy:
    case Kind::Other:
        break;
    }
    return {"the secure store failed", "The secure store failed"};
}

// Every sentence the window shows about the stored list.
QString noticeText(AccountStorage::Notice notice, Kind failureKind,
                   const std::optional<QString>& keptAsideAs) {
    using Notice = AccountStorage::Notice;
    switch (notice) {
    case Notice::None:
        return {};
    case Notice::CannotLoad:
        return QString::fromLatin1(wordsFor(failureKind).inNotice) +
               QStringLiteral(": accounts can't be loaded or saved");
    case Notice::NotSaved:
        return QString::fromLatin1(wordsFor(failureKind).inNotice) +
               QStringLiteral(": changes are not saved");
    case Notice::WillKeepAside:
        return QStringLiteral("The saved account list could not be read; it will be kept aside");
    case Notice::KeptAside:
        return QStringLiteral("The saved account list could not be read; it was kept aside") +
               (keptAsideAs.value_or(QString()).isEmpty() ? QString() : " as " + *keptAsideAs);
    case Notice::ChangedOutside:
        return QStringLiteral("The stored list changed outside this window and was reloaded");
    }
    return {};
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
                               QObject* parent)
    : QObject(parent)
    , queue_(this, std::move(factory), exitWait) {}

AccountStorage::~AccountStorage() {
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
    return ticket;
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
    state_ = State::Loading;
    queue_.post([this, stored = stored_](SecureStore& store) -> StoreQueue::Delivery {
        return [this, outcome = stored->read(store)] { onOutcome(outcome, 0); };
    });
}

void AccountStorage::startWrite() {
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
    if (!needsWrite_ && inFlight_ == 0) {
        return;
    }
    // Nothing is delivered any more, so the job reports its own failures. Changes that the
    // write under way stores are skipped by number.
    queue_.post([stored = stored_,
                 changes = numberedChanges()](SecureStore& store) -> StoreQueue::Delivery {
        const StoredList::Outcome outcome = stored->write(store, changes);
        if (outcome.failure) {
            qWarning("Saving the accounts at exit failed: %s: %s: %s; the last changes were "
                     "not written",
                     stageText(outcome.failure->stage), wordsFor(outcome.failure->kind).inLog,
                     outcome.failure->message.c_str());
        }
        return {};
    });
}

void AccountStorage::onOutcome(const StoredList::Outcome& outcome, std::size_t written) {
    inFlight_ = 0;
    const Answers answers = settleChanges(outcome, written);
    const auto shown = listToShow(outcome);
    noteKeptAside(outcome);
    const Notice notice = outcome.failure ? noteFailure(outcome) : noteSuccess(outcome);

    // Signals go out last: their receivers may make new changes.
    if (needsWrite_) {
        startWrite();
    }
    if (shown) {
        emit listReplaced(*shown);
    }
    setNotice(notice);
    for (const auto& [ticket, saved] : answers) {
        emit saveFinished(ticket, saved);
    }
}

AccountStorage::Answers AccountStorage::settleChanges(const StoredList::Outcome& outcome,
                                                      std::size_t written) {
    // Changes now in the store are answered and dropped; those the failed write carried
    // are answered, and kept for the next write.
    Answers answers;
    std::size_t carried = written;
    for (auto entry = unsaved_.begin(); entry != unsaved_.end();) {
        const bool stored = entry->number <= outcome.storedUpTo;
        if ((stored || carried > 0) && entry->ticket != 0) {
            answers.emplace_back(std::exchange(entry->ticket, 0), stored);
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
    qWarning("%s the accounts failed: %s: %s: %s", loading ? "Loading" : "Saving",
             stageText(failure.stage), wordsFor(failure.kind).inLog, failure.message.c_str());
    failureKind_ = failure.kind;
    return loading ? Notice::CannotLoad : Notice::NotSaved;
}

AccountStorage::Notice AccountStorage::noteSuccess(const StoredList::Outcome& outcome) {
    state_ = outcome.keepingAsidePending ? State::Unreadable : State::Loaded;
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
    QString problem = noticeText(notice, failureKind_, keptAsideAs_);
    if (problem_ != problem) {
        problem_ = std::move(problem);
        emit problemChanged();
    }
}
