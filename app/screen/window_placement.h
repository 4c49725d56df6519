// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <QObject>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

// Shows the program's window fitted to the work area of the screen it opens on (see
// initial_window_size.h): at the size the QML gives it where that fits with its frame, or
// as large as fits, centred.
//
// A frame is known before the window shows only on some platforms (Windows). Elsewhere a
// title bar and borders as large as desktops commonly draw them are allowed for, and once
// the window manager has framed the shown window, the fit is made once more with the real
// frame. After that the window is the user's: nothing watches or stores its size.
class WindowPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Fits and shows `window`; does nothing when it is null.
    Q_INVOKABLE static void showInWorkArea(QWindow* window);
};
