// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

class QString;
class QWindow;

// Gives `window`, just shown and raised because a later start asked for it, the keyboard
// focus. Systems turn down a program that takes the focus on its own; this request is
// the user's, and each platform's file makes it in a way that is granted:
// - linux/window_activation_linux.cpp: on X11 (linux/window_activation_x11.cpp) asks as a
//   task bar does on the user's behalf, once the window is on screen; on Wayland
//   (linux/window_activation_wayland.cpp) through the xdg-activation protocol with
//   `activationToken`, the token the later start was launched with (XDG_ACTIVATION_TOKEN),
//   and where the compositor has no such protocol the window asks for attention instead;
// - windows/window_activation_windows.cpp: as Qt does. The later start passed its right to
//   take the focus on to this process; `activationToken` is empty there.
void giveKeyboardFocus(QWindow& window, const QString& activationToken);
