// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <optional>

// Picks the window system the window opens on, before the application object exists, and
// says on standard error, in one line, when it cannot be the one the desktop runs on.
// Each platform's side is a file of its own: linux/window_system_linux.cpp chooses between
// Wayland and X11 (see linux/window_system_choice.h); windows/window_system_windows.cpp
// has nothing to choose. A choice the user made (QT_QPA_PLATFORM) is left alone.
//
// Returns the exit status this process ends with where no window system can work and Qt
// would crash trying, or nothing to go on starting. Call in main() before the application
// object, while the process has no other thread.
std::optional<int> chooseWindowSystem();
