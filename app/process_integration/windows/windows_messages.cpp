// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/process_integration/windows/windows_messages.h"

#include "otp/windows/windows_api.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>

namespace {

bool hasStandardError() {
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Qt writes to standard error only where it sees a console window; a standard error that
// leads to a file, a pipe or a console without a window is used when asked for.
void logToStandardError() {
    qputenv("QT_FORCE_STDERR_LOGGING", QByteArrayLiteral("1"));
}

} // namespace

void routeMessagesOnWindows() {
    if (hasStandardError()) {
        // Redirected to a file or a pipe, the C runtime would hold the lines back until the
        // program ends, and lose them if it never ends normally.
        std::setvbuf(stderr, nullptr, _IONBF, 0);
        logToStandardError();
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
        FILE* reopened = nullptr;
        freopen_s(&reopened, "CONOUT$", "w", stdout);
        freopen_s(&reopened, "CONOUT$", "w", stderr);
        logToStandardError();
    }
    // Otherwise Qt's handler sends the messages to the debugger output.
}
