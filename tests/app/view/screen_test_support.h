// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

class FaultStoreControl;

class QQuickItem;
class SecretInput;
class TotpScreenState;

// What the screen's QML tests need from C++: make the screen's state with a store the test
// controls (or none), put the screen at a chosen moment, give it accounts, and make it tick
// without waiting for the clock.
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
    Q_INVOKABLE void setUndoTime(TotpScreenState* state, int milliseconds) const;
    // Puts `secret` in the field, as if typed.
    Q_INVOKABLE void setSecret(SecretInput* field, const QString& secret) const;
    [[nodiscard]] Q_INVOKABLE bool acceptsInputMethod(QQuickItem* item) const;
    // What an assistive program reads of the item: "role", "name", "description",
    // "passwordEdit", "focusable", "value" (its Value text) and "text" (all of it through the
    // text interface).
    [[nodiscard]] Q_INVOKABLE QVariantMap accessibleView(QQuickItem* item) const;
    // Holds `key` down in the item's window: one press, `repeats` auto-repeated presses
    // `interval` ms apart, as a key held down sends them, then the release.
    Q_INVOKABLE void holdKey(QQuickItem* item, int key, int repeats, int interval) const;
    // The system clipboard's text.
    Q_INVOKABLE void setClipboardText(const QString& text) const;
    [[nodiscard]] Q_INVOKABLE QString clipboardText() const;

    // A screen's state for `owner` (the screen or window that shows it, which deletes it):
    // over the fault store of the last useFaultStore(), else over no store at all, as on a
    // desktop without one. Never the user's own keyring.
    Q_INVOKABLE TotpScreenState* newScreenState(QObject* owner) const;
    // States made from now on use a new, empty fault store.
    Q_INVOKABLE void useFaultStore();
    // Puts the list in the fault store, as a list saved before the screen starts.
    Q_INVOKABLE void storeAccounts(const QVariantList& accounts) const;
    Q_INVOKABLE void failWrites(bool fail) const;
    // While closed, the store's calls wait.
    Q_INVOKABLE void closeGate() const;
    Q_INVOKABLE void openGate() const;
    // The stored list's text, or null when nothing is stored.
    [[nodiscard]] Q_INVOKABLE QVariant storedList() const;
    [[nodiscard]] Q_INVOKABLE int writeCount() const;
    [[nodiscard]] Q_INVOKABLE int readCount() const;

private:
    std::shared_ptr<FaultStoreControl> store_;
};

// Makes ScreenTestSupport available to QML as a singleton of the module QoruTest.
void registerScreenTestSupport();
