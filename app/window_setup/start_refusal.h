// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include <QString>

// Tells the user that the program did not start, and `reason` (which says what to change),
// where a user started from a desktop launcher sees it, not only on standard error: in a
// small window of its own until the user closes it (RefusalWindow.qml), or, where no window
// can show (Qt draws off screen, or the window cannot be made), through the desktop's
// notification (desktop_notification.h). Call with the application object made, before any
// other window; returns once the user was told.
void tellStartRefused(const QString& reason);

// The same before the application object exists, where no window can show (Qt was asked
// for a platform the program refuses): the desktop's notification alone.
void tellStartRefusedWithoutWindow(const QString& reason);
