// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <QLoggingCategory>

class QQuickWindow;

// Start-up figures for the benchmark in bench/startup, off unless the logging category
// "qoru.startup" is enabled (QT_LOGGING_RULES="qoru.startup.debug=true"). It then logs, in
// milliseconds since the process started:
//   "first frame <ms>"  when the window has shown its first frame (reportFirstFrame());
//   "list shown <ms> (<n> accounts)"  when the stored list has first been put in the
//   window's list (reportListShown()).
// Disabled, they do nothing.
Q_DECLARE_LOGGING_CATEGORY(startupLog)

// Call once, with the root window, before it shows.
void reportFirstFrame(QQuickWindow& window);

// Call whenever the window's list is replaced with `accounts` accounts; only the first
// call of the process logs.
void reportListShown(int accounts);

// Milliseconds since the process started, one clock per platform:
// linux/startup_timing_linux.cpp counts from the moment the kernel started the process, so
// that loading libraries and running static initialisers count too;
// windows/startup_timing_windows.cpp counts from the program's static initialisers, close
// to its start.
double msSinceProcessStart();
