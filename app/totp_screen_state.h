#pragma once

#include "app/account_list_model.h"
#include "app/clock.h"
#include "app/second_ticker.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// The state behind the code list screen: the accounts, the seconds left in the current
// 30-second window and the ticker that moves both on.
//
// Until the first tick the countdown is full (30). Each tick reads the clock, sets the
// countdown from its local seconds and tells the cards that every code changed, so each
// visible card computes its code for that moment.
class TotpScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(AccountListModel* accounts READ accounts CONSTANT)
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY remainingSecondsChanged)

public:
    static constexpr int kTimeStepSeconds = 30;

    explicit TotpScreenState(QObject* parent = nullptr);

    AccountListModel* accounts() { return &accounts_; }
    [[nodiscard]] int remainingSeconds() const { return remainingSeconds_; }

    // Removes exactly the account at `index` and saves the list; an index outside the
    // list changes nothing.
    Q_INVOKABLE void deleteAccount(int index);

    // Where both the countdown and the codes read the time.
    void setClock(Clock clock);
    // What the ticker does every second.
    void tick();

    void classBegin() override {}
    // The screen is in place: start the ticker.
    void componentComplete() override;

signals:
    // Emitted on every tick, even when the value stays the same.
    void remainingSecondsChanged();

private:
    // Writes the whole list to the user's secure store after every change. The list lives
    // only in memory for now.
    void saveAccounts();

    Clock clock_ = systemClock();
    AccountListModel accounts_;
    int remainingSeconds_ = kTimeStepSeconds;
    SecondTicker ticker_;
};
