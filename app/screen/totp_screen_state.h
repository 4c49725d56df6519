// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "app/screen/account_list_model.h"
#include "app/screen/clock.h"
#include "app/screen/second_ticker.h"
#include "app/screen/secret_input.h"
#include "app/storage/account_storage.h"
#include "app/storage/store_queue.h"
#include "otp/totp.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>
#include <string_view>

// The state behind the code list screen: the accounts, the seconds left in the current
// 30-second window, the ticker that moves both on and the storage that keeps the list.
//
// Until the first tick the countdown is full (30). Each tick reads the clock, sets the
// countdown from its UTC seconds since the epoch, in the very windows TOTP::generate counts
// (whatever the local zone's offset), and tells the cards that every code changed, so each
// visible card computes its code for that moment.
//
// The program makes it with the user's secure store and hands it to the window's QML; a
// test makes it with a store of its own. When the screen starts it (start()), the stored
// list is loaded (without waiting for it) and the ticker starts. The stored accounts then
// come first, followed by any added meanwhile. Every add, delete or undo is shown at once
// and handed to the storage, which writes it on top of the list stored at that moment;
// each returns a ticket that saveFinished answers. When the stored list changed outside
// this window, the screen shows it with this window's changes on top.
//
// A deleted account can be put back for a short while (kUndoTime): its secret stays in
// this object's memory only for that time, in memory that is zeroed when freed, and never
// reaches QML. A secret typed into the dialog lives only in its SecretInput, which hands it
// over here; it never passes through QML either.
class TotpScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the program with its store, and given to TotpScreen")
    Q_PROPERTY(AccountListModel* accounts READ accounts CONSTANT)
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY remainingSecondsChanged)
    // The length of a code's window, which the countdown counts down from.
    Q_PROPERTY(int stepSeconds READ stepSeconds CONSTANT)
    // A short sentence for the user when the list cannot be loaded or saved; "" otherwise.
    Q_PROPERTY(QString storageProblem READ storageProblem NOTIFY storageProblemChanged)
    // Whether the store is locked and unlockStore() may open it.
    Q_PROPERTY(bool canUnlockStore READ canUnlockStore NOTIFY storageProblemChanged)
    // Whether the last call to the store failed while something waits for it.
    Q_PROPERTY(bool storageFailing READ storageFailing NOTIFY storageProblemChanged)
    // The changes not stored yet, in order: {name (as shown), deleted (bool)}; never a secret.
    Q_PROPERTY(QVariantList unsavedAccounts READ unsavedAccounts NOTIFY unsavedAccountsChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY unsavedAccountsChanged)
    // One sentence: why they are not stored yet.
    Q_PROPERTY(QString unsavedReason READ unsavedReason NOTIFY unsavedReasonChanged)
    // The desktop session is ending (a logout, a shutdown): the window closes without asking,
    // and what waits gets its last try on the way out.
    Q_PROPERTY(bool sessionEnding READ sessionEnding NOTIFY sessionEndingChanged)
    // Whether the last delete can still be undone, and the name of that account as shown.
    Q_PROPERTY(bool canUndoDelete READ canUndoDelete NOTIFY pendingUndoChanged)
    Q_PROPERTY(QString deletedName READ deletedName NOTIFY pendingUndoChanged)

public:
    static constexpr int kTimeStepSeconds =
        static_cast<int>(std::chrono::seconds(TOTP::Step{1}).count());
    static constexpr std::chrono::milliseconds kUndoTime{10000};

    // A store from the factory (the program's: makeSecureStore), without a readiness watch
    // unless one is given (the program's: watchStoreReadiness).
    explicit TotpScreenState(StoreQueue::StoreFactory storeFactory, QObject* parent = nullptr);
    TotpScreenState(StoreQueue::StoreFactory storeFactory, StoreQueue::WatchFactory watch,
                    QObject* parent = nullptr);
    ~TotpScreenState() override;
    Q_DISABLE_COPY_MOVE(TotpScreenState)

    AccountListModel* accounts() { return &accounts_; }
    [[nodiscard]] int remainingSeconds() const { return remainingSeconds_; }
    [[nodiscard]] static int stepSeconds() { return kTimeStepSeconds; }
    [[nodiscard]] QString storageProblem() const { return storage_.problem(); }
    [[nodiscard]] bool canUnlockStore() const { return storage_.canUnlock(); }
    [[nodiscard]] bool storageFailing() const { return storage_.failing(); }
    [[nodiscard]] QVariantList unsavedAccounts() const;
    [[nodiscard]] bool hasUnsavedChanges() const { return !storage_.pendingChanges().empty(); }
    [[nodiscard]] QString unsavedReason() const { return storage_.waitReason(); }
    [[nodiscard]] bool sessionEnding() const { return sessionEnding_; }
    [[nodiscard]] bool canUndoDelete() const { return pendingUndo_.has_value(); }
    [[nodiscard]] QString deletedName() const;

    // Appends the account, both texts with white space removed at both ends, and saves
    // the list; returns the save's ticket. Nothing is checked: empty texts and duplicates
    // are kept as they are. The secret is the one in `secretField`, which keeps its own
    // until it is cleared; a null field adds an empty secret.
    Q_INVOKABLE int addAccount(const QString& name, SecretInput* secretField);
    // The same with the secret (UTF-8) in hand.
    int addAccount(const QString& name, std::string_view secret);

    // Removes exactly the account at `index` and saves the list; an index outside the
    // list changes nothing and returns 0, else the save's ticket. The removed account can
    // be put back with undoDelete() for kUndoTime; a later delete replaces it.
    Q_INVOKABLE int deleteAccount(int index);
    // Puts the last deleted account back where it was (at the end, if the list is now
    // shorter) and saves the list; returns the save's ticket, 0 when there is nothing to undo.
    Q_INVOKABLE int undoDelete();
    // Asks the store to unlock through the desktop's own prompt; what waits is written once
    // it is unlocked, without another press. The password never reaches the program.
    Q_INVOKABLE void unlockStore();
    // Tries again at once to write what waits (or to read the stored list).
    Q_INVOKABLE void trySavingAgain();

    // How long a delete can be undone.
    void setUndoTime(std::chrono::milliseconds time);

    // Where both the countdown and the codes read the time.
    void setClock(Clock clock);
    // What the ticker does every second.
    void tick();

    // The screen is in place: start loading the stored list, then the ticker. A second call
    // changes nothing.
    Q_INVOKABLE void start();

signals:
    // Emitted on every tick, even when the value stays the same.
    void remainingSecondsChanged();
    void storageProblemChanged();
    void unsavedAccountsChanged();
    void unsavedReasonChanged();
    void sessionEndingChanged();
    // The save with this ticket has ended: written, or not.
    void saveFinished(int ticket, bool saved);
    void pendingUndoChanged();

private:
    int add(const QString& name, otp::SecureString trimmedSecret);
    // Hands a change the screen has made to the storage; returns the save's ticket.
    int record(ListChange change);
    void onListReplaced(const std::vector<TotpAccount>& list);
    // Drops the account kept for undo; its memory is zeroed as it is freed.
    void forgetDeleted();

    struct DeletedAccount {
        TotpAccount account;
        int index = 0;
    };

    Clock clock_ = systemClock();
    AccountListModel accounts_;
    AccountStorage storage_;
    QString unsavedReason_; // as last told, so that a change is told once
    bool sessionEnding_ = false;
    int remainingSeconds_ = kTimeStepSeconds;
    SecondTicker ticker_;
    std::optional<DeletedAccount> pendingUndo_;
    QTimer undoTimer_;
};
