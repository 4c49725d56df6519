// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

class QQmlApplicationEngine;

// Start-up figures for the benchmark in bench/startup, off unless the logging category
// "qoru.startup" is enabled (QT_LOGGING_RULES="qoru.startup.debug=true"). It then logs, in
// milliseconds since the process started:
//   "first frame <ms>"  when the window has shown its first frame;
//   "list shown <ms> (<n> accounts)"  when the stored list has been put on the screen.
// Call once, after the main window has been loaded. Disabled, it does nothing.
void reportStartupTiming(const QQmlApplicationEngine& engine);
