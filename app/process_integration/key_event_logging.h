// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include <string_view>

// Keeps Qt's logging of key events off, whatever QT_LOGGING_RULES, qtlogging.ini or
// QLoggingCategory::setFilterRules say: Qt's shortcut map prints every key it is asked
// about, text included ("qt.gui.shortcutmap": QKeyEvent(KeyPress, Key_M, text="m")), and
// the platform plugins print the key messages and input events they receive ("qt.qpa.events",
// "qt.qpa.input…", "qt.qpa.xkeyboard" …); a desktop session keeps standard error on disk
// (the journal, ~/.xsession-errors), and a key typed into the secret field would land there.
// Their debug and info messages are kept off; their warnings, which name failures, not
// keys, still show. Every other category is left to the rules. Call in main() before the
// application object exists.
void keepKeyEventsOutOfLogs();

// Whether the category `name` may print key events, and is kept quiet: Qt's own ("qt.")
// categories about keys, shortcuts, input or the platform's events.
bool mayPrintKeyEvents(std::string_view name);
