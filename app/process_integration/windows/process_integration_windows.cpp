// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/process_integration/process_integration.h"
#include "app/process_integration/windows/windows_messages.h"

// The process heap serves every thread already.
void useOneHeapForAllThreads() {}

void routeMessages() {
    routeMessagesOnWindows();
}

// The end of a Windows session reaches a GUI program as window messages, which Qt answers.
QuitOnStopRequests::QuitOnStopRequests() = default;
