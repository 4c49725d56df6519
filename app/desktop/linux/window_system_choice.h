// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <string>

// Which of Qt's platform plugins the window opens on, on Linux, decided from what the
// session offers. Wayland is taken natively where the session runs it, Qt's Wayland plugin
// is installed and the compositor can serve the program; otherwise X11, through XWayland
// on a Wayland desktop, where an X display is there.
//
// A compositor without a seat (no keyboard or pointer: Weston's headless backend) is
// refused: there Qt 6.4's Wayland client crashes while the window is being made.

struct WindowSystemFacts {
    // QT_QPA_PLATFORM is set: the user chose, and nothing is changed.
    bool userChose = false;
    // WAYLAND_DISPLAY names a compositor (and the session does not say it is X11).
    bool waylandSession = false;
    // DISPLAY is set: X11, or XWayland on a Wayland desktop, is there to fall back to.
    bool x11Display = false;
    // Qt's Wayland platform plugin (Debian's qt6-wayland) is installed.
    bool waylandPluginInstalled = false;
    // What a registry round-trip with the compositor found; asked only where it matters.
    enum class Compositor { Answers, AnswersWithoutSeat, DoesNotAnswer };
    Compositor compositor = Compositor::Answers;
};

struct WindowSystemChoice {
    // The value for QT_QPA_PLATFORM, or empty to leave Qt's own choice.
    std::string platform;
    // One line for standard error, without the program's name, or empty.
    std::string notice;
    // No window system can work: end instead of starting Qt.
    bool refuse = false;
};

// Whether the choice depends on the compositor's answer, the other facts being known: only
// then is it worth a connection of its own.
bool needsCompositorProbe(const WindowSystemFacts& facts);

// The choice for `facts`.
WindowSystemChoice chooseWindowSystemFor(const WindowSystemFacts& facts);
