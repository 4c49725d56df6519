// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/account_list_model.h"

#include "app/screen/display_name.h"
#include "app/screen/secret_warning.h"
#include "app/window_setup/startup_timing.h"
#include "otp/totp.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace {

// Serves the accounts to QML as a flat list without storing any code: each read of the code role
// goes through codeOf(), which computes it from the secret and the clock. Changes to the vector
// run between the model's begin and end calls, so attached views stay in step with the rows.
// refreshCodes() computes nothing itself; it announces that codes are stale, and the views read
// them again through data().
Q_LOGGING_CATEGORY(codesLog, "qoru.codes")

} // namespace

AccountListModel::AccountListModel(QObject* parent)
    : QAbstractListModel(parent) {}

int AccountListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(accounts_.size());
}

QVariant AccountListModel::data(const QModelIndex& index, int role) const {
    // Rejects an invalid index, a row beyond the list and an index of another model, which keeps
    // the unchecked vector access below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TotpAccount& account = accounts_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case NameRole:
        return displayName(account.name);
    case CodeRole:
        return codeOf(account);
    case WarningRole:
        return cardSecretWarning(account.secret.view());
    default:
        return {};
    }
}

QString AccountListModel::codeOf(const TotpAccount& account) const {
    auto code = TOTP::generate(account.secret, clock_());
    if (code.failure.empty()) {
        return QString::fromStdString(code.digits);
    }
    // insert() looks up and records in one step: `second` is true only for a reason the set did
    // not hold yet.
    if (loggedCodeFailures_.insert(code.failure).second) {
        qCWarning(codesLog, "No code can be computed: %s", code.failure.c_str());
    }
    return QString::fromUtf16(kNoCode);
}

QHash<int, QByteArray> AccountListModel::roleNames() const {
    return {{NameRole, "name"}, {CodeRole, "code"}, {WarningRole, "warning"}};
}

void AccountListModel::setAccounts(std::vector<TotpAccount> accounts) {
    beginResetModel();
    accounts_ = std::move(accounts);
    endResetModel();
    reportListShown(rowCount());
}

void AccountListModel::appendAccount(TotpAccount account) {
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    accounts_.push_back(std::move(account));
    endInsertRows();
}

void AccountListModel::insertAccount(int row, TotpAccount account) {
    // The clamp comes first because beginInsertRows() must be told the final row: with three
    // accounts, -1 becomes 0 and 9 becomes 3, an append.
    row = std::clamp(row, 0, rowCount());
    beginInsertRows(QModelIndex(), row, row);
    accounts_.insert(std::next(accounts_.begin(), row), std::move(account));
    endInsertRows();
}

bool AccountListModel::removeAccount(int row) {
    if (row < 0 || row >= rowCount()) {
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row);
    accounts_.erase(std::next(accounts_.begin(), row));
    endRemoveRows();
    return true;
}

void AccountListModel::refreshCodes() {
    // With no accounts the last row would be index(-1), which is invalid, and dataChanged needs a
    // valid range.
    if (accounts_.empty()) {
        return;
    }
    emit dataChanged(index(0), index(rowCount() - 1), {CodeRole});
}

void AccountListModel::setClock(Clock clock) {
    // Nothing is announced here, so views keep the codes they have read until refreshCodes() or
    // another model change.
    clock_ = std::move(clock);
}
