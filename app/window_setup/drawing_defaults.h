// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

// How the window is drawn when the user has not said otherwise. The same on every platform,
// so that the Windows program draws the way the tests here see it.

// In a Wayland session (WAYLAND_DISPLAY, or XDG_SESSION_TYPE=wayland) asks Qt for
// "wayland;xcb": Wayland natively, and X11 (XWayland) through Qt's own list where Qt's
// Wayland plugin is missing or the compositor refuses the connection. Qt 6.4 left alone
// opens through XWayland on GNOME. A compositor that accepts the connection and never
// answers, or offers no seat, is not served. Leaves QT_QPA_PLATFORM alone when set.
// Call before the application object exists, while the process has no other thread.
void preferWaylandInWaylandSessions();

// Qt Quick's software renderer: this small window repaints only what changed each second,
// needs no graphics driver, and loads none. QT_QUICK_BACKEND or QSG_RHI_BACKEND choose
// another renderer for whoever wants the GPU. Call before the first window.
void drawInSoftwareUnlessChosen();
