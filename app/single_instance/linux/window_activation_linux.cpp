// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Giving the focus on Linux: the way of the window system the program runs on, once the
// window is on screen.
#include "app/single_instance/linux/window_activation_linux.h"

#include "app/single_instance/window_activation.h"
#include "app/window_setup/on_first_expose.h"

#include <QString>
#include <QWindow>
#include <utility>

namespace {

void activate(QWindow& window, const QString& activationToken) {
    if (runsOnX11()) {
        activateOnX11(window);
    } else if (runsOnWayland()) {
        activateOnWayland(window, activationToken);
    } else {
        window.requestActivate();
    }
}

} // namespace

void giveKeyboardFocus(QWindow& window, const QString& activationToken) {
    if (window.isExposed()) {
        activate(window, activationToken);
    } else {
        // The X server refuses the focus for a window that is not on screen yet, and a
        // Wayland surface is not activated before the compositor has configured it: a
        // window that was hidden or minimised is asked for it once it is shown again.
        OnFirstExpose::run(window,
                           [&window, activationToken] { activate(window, activationToken); });
    }
}
