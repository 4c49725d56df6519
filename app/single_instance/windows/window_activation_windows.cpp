// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Qt's own request for the focus, enough where the system grants it to this process.
#include "app/single_instance/window_activation.h"

#include <QString>
#include <QWindow>

void giveKeyboardFocus(QWindow& window, const QString& /*activationToken*/) {
    window.requestActivate();
}
