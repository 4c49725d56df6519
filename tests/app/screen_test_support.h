#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>

class TotpScreenState;

// What the screen's QML tests need from C++: put the screen at a chosen moment, give it
// accounts and make it tick without waiting for the clock.
class ScreenTestSupport : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // From now on the screen's clock stands still at `time`.
    Q_INVOKABLE void setTime(TotpScreenState* state, const QDateTime& time) const;
    // `accounts` holds objects with "name" and "secret".
    Q_INVOKABLE void setAccounts(TotpScreenState* state, const QVariantList& accounts) const;
    Q_INVOKABLE void tick(TotpScreenState* state) const;
    // The names of the accounts the state holds, in order.
    Q_INVOKABLE QStringList accountNames(TotpScreenState* state) const;
};

// Makes ScreenTestSupport available to QML as a singleton of the module QoruTest.
void registerScreenTestSupport();
