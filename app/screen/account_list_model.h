// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/totp_account.h"
#include "app/screen/clock.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <set>
#include <string>
#include <vector>

// The accounts the screen shows, in display order (the order they were added).
//
// A card reads three roles: `name`, the name as it is shown (display_name.h), `code`, and
// `warning`, the line the card shows under its code when its secret can give no code a
// service accepts (cardSecretWarning in secret_warning.h; "" for most). The code is
// computed on every read from the account's secret and the clock, so a card built or
// refreshed at any moment shows the code of that moment. When the crypto library
// gives no code the card shows kNoCode, and the reason is logged (category "qoru.codes")
// once for each distinct reason, not on every read. The secret itself is never handed out:
// no role, property or invokable returns it, and no message holds it.
class AccountListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The account list belongs to TotpScreenState")

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        CodeRole,
        WarningRole,
    };
    Q_ENUM(Role)

    // What the code role holds when no code could be computed: six dashes, a code's width.
    static constexpr auto kNoCode = u"\u2013\u2013\u2013\u2013\u2013\u2013";

    explicit AccountListModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const std::vector<TotpAccount>& accounts() const { return accounts_; }
    // Replaces the whole list.
    void setAccounts(std::vector<TotpAccount> accounts);
    void appendAccount(TotpAccount account);
    // Inserts before `row`, which is clamped to the list: past the end means at the end.
    void insertAccount(int row, TotpAccount account);
    // Removes the account at `row`; false, and nothing changes, when there is no such row.
    bool removeAccount(int row);

    // Tells the views that every code may have changed. Views only ask again for the cards
    // they have built, so the cost follows what is on screen, not the length of the list.
    void refreshCodes();

    void setClock(Clock clock);

private:
    [[nodiscard]] QString codeOf(const TotpAccount& account) const;

    std::vector<TotpAccount> accounts_;
    Clock clock_ = systemClock();
    // The reasons for a missing code already logged; reads are const, the log is not.
    mutable std::set<std::string> loggedCodeFailures_;
};
