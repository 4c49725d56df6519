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

const char* describe(Kind kind) {
    switch (kind) {
    case Kind::NoService:
        return "no secure store is running";
    case Kind::Locked:
        return "the secure store is locked or refused access";
    case Kind::Other:
        break;
    }
    return "the secure store failed";
}

// A short sentence for the window: what is wrong, then what it means for the user.
QString storeProblem(Kind kind, const QString& consequence) {
    switch (kind) {
    case Kind::NoService:
        return "No secure store is running: " + consequence;
    case Kind::Locked:
        return "The secure store is locked: " + consequence;
    case Kind::Other:
        break;
    }
    return "The secure store failed: " + consequence;
}

const QString kCannotLoad = QStringLiteral("accounts can't be loaded or saved");
const QString kNotSaved = QStringLiteral("changes are not saved");

const QString kUnreadableProblem =
    QStringLiteral("The saved account list could not be read; it will be kept aside");
const QString kKeptAsideProblem =
    QStringLiteral("The saved account list could not be read; it was kept aside");
const QString kChangedOutside =
    QStringLiteral("The stored list changed outside this window and was reloaded");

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
    if ((state_ == State::NotLoaded || state_ == State::ReadFailed) && !busy_) {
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
    if (!busy_ && !writeScheduled_) {
        writeScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            writeScheduled_ = false;
            if (!busy_ && needsWrite_) {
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
    busy_ = true;
    state_ = State::Loading;
    queue_.post([this, stored = stored_](SecureStore& store) -> StoreQueue::Delivery {
        return [this, outcome = stored->read(store)] { onOutcome(outcome, 0); };
    });
}

void AccountStorage::startWrite() {
    busy_ = true;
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
                     stageText(outcome.failure->stage), describe(outcome.failure->kind),
                     outcome.failure->message.c_str());
        }
        return {};
    });
}

void AccountStorage::onOutcome(const StoredList::Outcome& outcome, std::size_t written) {
    inFlight_ = 0;

    // Changes now in the store are answered and dropped; those the failed write carried
    // are answered, and kept for the next write. Signals go out last: their receivers may
    // make new changes.
    std::vector<std::pair<quint64, bool>> answers;
    std::size_t carried = written;
    for (auto entry = unsaved_.begin(); entry != unsaved_.end();) {
        const bool stored = entry->number <= outcome.storedUpTo;
        if ((stored || carried > 0) && entry->ticket != 0) {
            answers.emplace_back(std::exchange(entry->ticket, 0), stored);
        }
        carried = carried > 0 ? carried - 1 : 0;
        entry = stored ? unsaved_.erase(entry) : std::next(entry);
    }
    std::optional<std::vector<TotpAccount>> shown;
    if (outcome.listChanged) {
        shown = outcome.list;
        for (const Unsaved& entry : unsaved_) {
            applyChange(*shown, entry.change);
        }
    }

    if (!outcome.unreadableReason.empty()) {
        qWarning("The stored account list is unreadable: %s; it is kept aside before the list "
                 "is written",
                 outcome.unreadableReason.c_str());
    }
    if (!outcome.storeKeptAs.empty()) {
        qWarning("The unreadable store was kept aside as %s", outcome.storeKeptAs.c_str());
        keptAsideAs_ = QString::fromStdString(outcome.storeKeptAs);
        keptAside_ = true;
    }
    for (const std::string& key : outcome.keptUnder) {
        qWarning("An unreadable or extra copy of the account list was kept under \"%s\"",
                 key.c_str());
        keptAside_ = true;
    }
    QString problem = problem_;
    if (outcome.failure) {
        problem = failureProblem(*outcome.failure);
    } else {
        everRead_ = true;
        state_ = outcome.keepingAsidePending ? State::Unreadable : State::Loaded;
        if (outcome.changedOutside) {
            qWarning("The stored account list changed outside this window; this window's "
                     "changes were applied on top of it");
            problem = kChangedOutside;
        } else if (outcome.keepingAsidePending) {
            problem = kUnreadableProblem;
        } else if (problem_ != kChangedOutside) {
            // A notice that the list was reloaded stays until the user closes it.
            problem = keptAside_ ? kKeptAsideProblem : QString();
            if (!keptAsideAs_.isEmpty()) {
                problem += " as " + keptAsideAs_;
            }
        }
    }

    busy_ = false;
    if (needsWrite_) {
        startWrite();
    }
    if (shown) {
        emit listReplaced(*shown);
    }
    setProblem(problem);
    for (const auto& [ticket, saved] : answers) {
        emit saveFinished(ticket, saved);
    }
}

QString AccountStorage::failureProblem(const StoredList::Failure& failure) {
    everRead_ = everRead_ || failure.stage != Stage::Read;
    const bool loading = !everRead_;
    if (loading) {
        state_ = State::ReadFailed;
    }
    qWarning("%s the accounts failed: %s: %s: %s", loading ? "Loading" : "Saving",
             stageText(failure.stage), describe(failure.kind), failure.message.c_str());
    return storeProblem(failure.kind, loading ? kCannotLoad : kNotSaved);
}

void AccountStorage::setProblem(const QString& problem) {
    if (problem_ != problem) {
        problem_ = problem;
        emit problemChanged();
    }
}
