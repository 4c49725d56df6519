// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

// Gives the program's windows its own icon, where the title bar, the task bar and the task
// switcher show it. Called once the application's desktop file name (its app ID) is set,
// before the first window.
//
// Linux: every window offers the theme icon named by the app ID, app.qoru.Authenticator
// (installed by packaging/ into the hicolor theme), or the logo the program carries
// (assets/qoru_logo.svg) where no theme has it, as when it runs from its build folder.
// On X11 that is the window's _NET_WM_ICON; a Wayland compositor finds the icon itself,
// through the app ID's desktop entry.
// Windows: nothing to set: Qt's platform plugin gives every window class the program's
// icon resource IDI_ICON1 (app/windows/resources/qoru.rc.in), at the sizes drawn for it.
void useProgramIcon();
