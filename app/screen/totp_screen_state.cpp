// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/totp_screen_state.h"

#include "app/screen/display_name.h"
#include "app/screen/secret_text.h"

#include <QGuiApplication>
#include <QVariantMap>
#include <cstddef>
#include <utility>

namespace {

// Seconds left in the 30-second window that holds `now`, from 30 (just begun) down to 1:
// counted, as TOTP::generate counts its windows, from UTC seconds since the epoch. Not from
// the local time's seconds, which a zone whose offset is not a whole minute (a custom TZ, or
// a zone's historical offset) puts out of step with the codes.
int remainingSecondsAt(std::chrono::system_clock::time_point now) {
    const auto sinceEpoch = now.time_since_epoch();
    const auto intoWindow = std::chrono::floor<std::chrono::seconds>(
        sinceEpoch - std::chrono::floor<TOTP::Step>(sinceEpoch));
    return TotpScreenState::kTimeStepSeconds - static_cast<int>(intoWindow.count());
}

} // namespace

TotpScreenState::TotpScreenState(StoreQueue::StoreFactory storeFactory, QObject* parent)
    : TotpScreenState(std::move(storeFactory), {}, parent) {}

TotpScreenState::TotpScreenState(StoreQueue::StoreFactory storeFactory,
                                 StoreQueue::WatchFactory watch, QObject* parent)
    : QObject(parent)
    , storage_(std::move(storeFactory), StoreQueue::kDefaultExitWait, std::move(watch)) {
    // Parented so that QML never takes ownership of the model it reads through `accounts`.
    accounts_.setParent(this);
    ticker_.setParent(this);
    connect(&ticker_, &SecondTicker::ticked, this, &TotpScreenState::tick);
    connect(&storage_, &AccountStorage::listReplaced, this, &TotpScreenState::onListReplaced);
    connect(&storage_, &AccountStorage::problemChanged, this,
            &TotpScreenState::storageProblemChanged);
    connect(&storage_, &AccountStorage::pendingChanged, this,
            &TotpScreenState::unsavedAccountsChanged);
    // The reason follows the store's failures and the changes waiting alike.
    const auto tellReason = [this] {
        if (QString reason = storage_.waitReason(); reason != unsavedReason_) {
            unsavedReason_ = std::move(reason);
            emit unsavedReasonChanged();
        }
    };
    connect(&storage_, &AccountStorage::problemChanged, this, tellReason);
    unsavedReason_ = storage_.waitReason();
#if QT_CONFIG(sessionmanager)
    // The session manager asks before a logout ends the program (Windows' end of session,
    // X11's session management): the window must not hold the logout up then.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this, [this] {
            if (!sessionEnding_) {
                sessionEnding_ = true;
                emit sessionEndingChanged();
            }
        });
    }
#endif
    connect(&storage_, &AccountStorage::saveFinished, this, [this](quint64 ticket, bool saved) {
        emit saveFinished(static_cast<int>(ticket), saved);
    });
    undoTimer_.setSingleShot(true);
    undoTimer_.setInterval(kUndoTime);
    connect(&undoTimer_, &QTimer::timeout, this, &TotpScreenState::forgetDeleted);
}

TotpScreenState::~TotpScreenState() = default;

QVariantList TotpScreenState::unsavedAccounts() const {
    QVariantList shown;
    for (const AccountStorage::PendingChange& change : storage_.pendingChanges()) {
        shown.append(QVariantMap{{QStringLiteral("name"), displayName(change.name)},
                                 {QStringLiteral("deleted"), change.removal}});
    }
    return shown;
}

void TotpScreenState::unlockStore() {
    storage_.requestUnlock();
}

void TotpScreenState::trySavingAgain() {
    storage_.tryAgain();
}

QString TotpScreenState::deletedName() const {
    return pendingUndo_ ? displayName(pendingUndo_->account.name) : QString();
}

int TotpScreenState::addAccount(const QString& name, SecretInput* secretField) {
    return add(name, secretField != nullptr ? secretField->trimmedSecret() : otp::SecureString());
}

int TotpScreenState::addAccount(const QString& name, std::string_view secret) {
    return add(name, trimmedUtf8(secret));
}

int TotpScreenState::add(const QString& name, otp::SecureString trimmedSecret) {
    TotpAccount account{name.trimmed().toStdString(), std::move(trimmedSecret)};
    accounts_.appendAccount(account);
    return record({ListChange::Kind::Add, std::move(account)});
}

int TotpScreenState::deleteAccount(int index) {
    if (index < 0 || index >= accounts_.rowCount()) {
        return 0;
    }
    // Copied before the row goes, because both the undo and the stored change need the account
    // afterwards.
    TotpAccount deleted = accounts_.accounts()[static_cast<std::size_t>(index)];
    accounts_.removeAccount(index);
    // Ends an earlier undo first: its timer stops and its account is dropped before the new one
    // takes the place.
    forgetDeleted();
    pendingUndo_ = DeletedAccount{deleted, index};
    undoTimer_.start();
    emit pendingUndoChanged();
    return record({ListChange::Kind::Remove, std::move(deleted)});
}

int TotpScreenState::undoDelete() {
    if (!pendingUndo_) {
        return 0;
    }
    // A copy, because forgetDeleted() empties pendingUndo_ while record() below still needs the
    // account.
    const DeletedAccount deleted = *pendingUndo_;
    accounts_.insertAccount(deleted.index, deleted.account);
    forgetDeleted();
    return record(
        {ListChange::Kind::Insert, deleted.account, static_cast<std::size_t>(deleted.index)});
}

void TotpScreenState::setUndoTime(std::chrono::milliseconds time) {
    // If an undo is already running, its timer starts over with the new time.
    undoTimer_.setInterval(time);
}

void TotpScreenState::forgetDeleted() {
    undoTimer_.stop();
    if (!pendingUndo_) {
        return;
    }
    pendingUndo_.reset(); // the secret's memory is zeroed as it is freed
    emit pendingUndoChanged();
}

void TotpScreenState::setClock(Clock clock) {
    // All three get the same clock, so countdown, codes and ticks agree. A wait the ticker has
    // already begun keeps its length; the new clock counts from the next one.
    clock_ = clock;
    accounts_.setClock(clock);
    ticker_.setClock(std::move(clock));
}

void TotpScreenState::tick() {
    remainingSeconds_ = remainingSecondsAt(clock_());
    emit remainingSecondsChanged();
    accounts_.refreshCodes();
}

void TotpScreenState::start() {
    storage_.load();
    ticker_.start();
}

int TotpScreenState::record(ListChange change) {
    return static_cast<int>(storage_.record(std::move(change)));
}

void TotpScreenState::onListReplaced(const std::vector<TotpAccount>& list) {
    // The stored list with this window's unsaved changes on top: what the store will hold
    // once they are written.
    accounts_.setAccounts(list);
}
