// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// A GUI program that routes its messages as the Windows program does, writes two lines to
// standard error, and then is ended from outside as a killed program is: without the C
// runtime's exit, which would write out what it still holds. Run by windows_messages_test.
#include "app/desktop/windows/windows_messages.h"

#include <cstdio>
#include <windows.h>

int main() {
    routeMessagesOnWindows();
    std::fputs("qoru-authenticator: first line\n", stderr);
    std::fputs("second line\n", stderr);
    // The lines reach the debugger through a thread of the program's own.
    Sleep(500);
    TerminateProcess(GetCurrentProcess(), 0);
    return 1;
}
