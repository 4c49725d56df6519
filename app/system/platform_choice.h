// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "app/system/problem.h"

#include <span>
#include <string_view>

// Which of Qt's platform plugins the program lets Qt open its window with: only those that
// draw through the desktop's own display server (on Linux xcb and wayland, on Windows
// windows), and offscreen and minimal, which draw nowhere, for tests. Any other (vnc, which
// serves the window on the network to anybody, eglfs, linuxfb …) would show the live codes
// elsewhere, or take input from elsewhere; none is needed for a desktop window.

// The names allowed on this system, in lower case (each platform's file says them).
std::span<const std::string_view> desktopPlatforms();

// Why the value of QT_QPA_PLATFORM, `requested` (Qt's syntax: names with their arguments
// after ':', alternatives separated by ';', names in any case), asks for a platform that is
// not in `allowed`, naming it and saying what to change; nothing when every name it holds
// is allowed, or when it is empty (Qt's own choice is then one of the desktop's).
Problem refusedPlatform(std::string_view requested, std::span<const std::string_view> allowed);

// Why `value`, that of QT_QPA_GENERIC_PLUGINS, is refused: Qt's generic plugins take input
// from elsewhere than the window (tuiotouch listens on the network, evdev reads the input
// devices directly). Nothing when it is empty.
Problem refusedGenericPlugins(std::string_view value);

// What this process's environment asks Qt for, judged as above: QT_QPA_PLATFORM against
// desktopPlatforms(), then QT_QPA_GENERIC_PLUGINS.
Problem refusedPlatformOfThisProcess();
