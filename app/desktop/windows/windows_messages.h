// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

// Where the Windows program's messages go. Windows gives a GUI program no console, so
// what it writes to standard error would be lost. Started from a console (cmd,
// PowerShell), the program writes to that console; with its standard error redirected,
// to wherever it leads; otherwise every line written to standard error goes to the
// debugger output (OutputDebugString), where Qt sends its own messages when there is
// no console, and where a debugger or DebugView shows them.
//
// Call first thing in main(), before anything is written.
void routeMessagesOnWindows();
