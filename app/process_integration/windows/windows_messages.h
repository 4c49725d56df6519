// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

// Where the Windows program's messages go. Windows gives a GUI program no console, and Qt's
// message handler then sends every message to the debugger output (OutputDebugString),
// where a debugger or DebugView shows it. Started from a console (cmd, PowerShell), the
// program writes to that console instead; with its standard error redirected, to wherever
// that leads, line by line.
//
// Call first thing in main(), before anything is logged.
void routeMessagesOnWindows();
