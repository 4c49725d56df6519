// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The line the add dialog shows under the secret field while the user types, when the
// secret does not look like Base32 (otp/secret_check.h). It only warns: Save still saves
// whatever was typed.
class SecretWarning : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The warning for the secret as typed so far; "" when it looks right or is empty.
    // The secret is read in wiped memory and never kept.
    Q_INVOKABLE static QString forSecret(const QString& secret);
};
