#include "app/totp_screen_state.h"

#include "otp/secure_wipe.h"

#include <QDateTime>
#include <cstddef>
#include <utility>

namespace {

// Seconds left in the 30-second window that holds `now`, from 30 (just begun) down to 1:
// taken from the local time's seconds, which turn with the epoch's 30-second windows.
int remainingSecondsAt(std::chrono::system_clock::time_point now) {
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    const int second =
        QDateTime::fromMSecsSinceEpoch(sinceEpoch.count(), Qt::LocalTime).time().second();
    return TotpScreenState::kTimeStepSeconds - second % TotpScreenState::kTimeStepSeconds;
}

StoreQueue::StoreFactory& storeFactoryForTesting() {
    static StoreQueue::StoreFactory factory;
    return factory;
}

StoreQueue::StoreFactory currentStoreFactory() {
    const StoreQueue::StoreFactory& forTesting = storeFactoryForTesting();
    return forTesting ? forTesting : StoreQueue::StoreFactory(makeSecureStore);
}

} // namespace

TotpScreenState::TotpScreenState(QObject* parent)
    : TotpScreenState(currentStoreFactory(), parent) {}

TotpScreenState::TotpScreenState(StoreQueue::StoreFactory storeFactory, QObject* parent)
    : QObject(parent)
    , storage_(std::move(storeFactory)) {
    // Parented so that QML never takes ownership of the model it reads through `accounts`.
    accounts_.setParent(this);
    ticker_.setParent(this);
    connect(&ticker_, &SecondTicker::ticked, this, &TotpScreenState::tick);
    connect(&storage_, &AccountStorage::loaded, this, &TotpScreenState::onLoaded);
    connect(&storage_, &AccountStorage::problemChanged, this,
            &TotpScreenState::storageProblemChanged);
    connect(&storage_, &AccountStorage::saveFinished, this, [this](quint64 ticket, bool saved) {
        emit saveFinished(static_cast<int>(ticket), saved);
    });
    undoTimer_.setSingleShot(true);
    undoTimer_.setInterval(kUndoTime);
    connect(&undoTimer_, &QTimer::timeout, this, &TotpScreenState::forgetDeleted);
}

TotpScreenState::~TotpScreenState() {
    // Not through forgetDeleted(): no signal may leave an object being destroyed.
    if (pendingUndo_) {
        std::string& secret = pendingUndo_->account.secret;
        otp::secureWipe(secret.data(), secret.size());
    }
}

void TotpScreenState::setStoreFactoryForTesting(StoreQueue::StoreFactory factory) {
    storeFactoryForTesting() = std::move(factory);
}

QString TotpScreenState::deletedName() const {
    return pendingUndo_ ? QString::fromStdString(pendingUndo_->account.name) : QString();
}

int TotpScreenState::addAccount(const QString& name, const QString& secret) {
    accounts_.appendAccount({name.trimmed().toStdString(), secret.trimmed().toStdString()});
    return saveAccounts();
}

int TotpScreenState::deleteAccount(int index) {
    if (index < 0 || index >= accounts_.rowCount()) {
        return 0;
    }
    TotpAccount deleted = accounts_.accounts()[static_cast<std::size_t>(index)];
    accounts_.removeAccount(index);
    forgetDeleted();
    pendingUndo_ = DeletedAccount{std::move(deleted), index};
    undoTimer_.start();
    emit pendingUndoChanged();
    return saveAccounts();
}

int TotpScreenState::undoDelete() {
    if (!pendingUndo_) {
        return 0;
    }
    // A copy, so that the kept one is wiped whole rather than left behind by a move.
    accounts_.insertAccount(pendingUndo_->index, pendingUndo_->account);
    forgetDeleted();
    return saveAccounts();
}

void TotpScreenState::setUndoTime(std::chrono::milliseconds time) {
    undoTimer_.setInterval(time);
}

void TotpScreenState::forgetDeleted() {
    undoTimer_.stop();
    if (!pendingUndo_) {
        return;
    }
    std::string& secret = pendingUndo_->account.secret;
    otp::secureWipe(secret.data(), secret.size());
    pendingUndo_.reset();
    emit pendingUndoChanged();
}

void TotpScreenState::setClock(Clock clock) {
    clock_ = clock;
    accounts_.setClock(clock);
    ticker_.setClock(std::move(clock));
}

void TotpScreenState::tick() {
    remainingSeconds_ = remainingSecondsAt(clock_());
    emit remainingSecondsChanged();
    accounts_.refreshCodes();
}

void TotpScreenState::componentComplete() {
    storage_.load();
    ticker_.start();
}

int TotpScreenState::saveAccounts() {
    return static_cast<int>(storage_.save(accounts_.accounts()));
}

void TotpScreenState::onLoaded(const std::vector<TotpAccount>& stored) {
    // Saves asked for meanwhile are merged the same way by the storage, so the screen and
    // the store end up with the same list.
    accounts_.setAccounts(mergeLoaded(stored, accounts_.accounts()));
}
