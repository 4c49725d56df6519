#include "app/totp_screen_state.h"

#include <QDateTime>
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

} // namespace

TotpScreenState::TotpScreenState(QObject* parent)
    : QObject(parent) {
    // Parented so that QML never takes ownership of the model it reads through `accounts`.
    accounts_.setParent(this);
    ticker_.setParent(this);
    connect(&ticker_, &SecondTicker::ticked, this, &TotpScreenState::tick);
}

void TotpScreenState::deleteAccount(int index) {
    if (!accounts_.removeAccount(index)) {
        return;
    }
    saveAccounts();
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
    ticker_.start();
}

void TotpScreenState::saveAccounts() {}
