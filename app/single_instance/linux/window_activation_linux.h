// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

class QString;
class QWindow;

// The ways the focus is asked for on Linux, one file each; giveKeyboardFocus()
// (linux/window_activation_linux.cpp) calls the one for the window system the program runs
// on, once the window is on screen.

// Whether the program runs on X11.
bool runsOnX11();
// Asks the window manager, or else the X server, for the focus as a task bar does.
void activateOnX11(QWindow& window);

// Whether the program runs on Wayland.
bool runsOnWayland();
// Uses `activationToken` through xdg-activation; asks for attention where the compositor
// has no such protocol, or where no token came and the compositor may turn the request down.
void activateOnWayland(QWindow& window, const QString& activationToken);
