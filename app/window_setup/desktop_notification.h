// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include <QString>

// Shows `summary` and `body` in the desktop's own notification, for a message that must
// reach the user when the program has no window to show it in: on Linux through the
// freedesktop notification service on the session bus (org.freedesktop.Notifications,
// which GNOME Shell, Plasma and every notification daemon serve), marked critical and naming
// the program's desktop entry; on Windows in a message box. False when it could not be
// shown (no such service). Needs the application object, of any kind.
bool showDesktopNotification(const QString& summary, const QString& body);
