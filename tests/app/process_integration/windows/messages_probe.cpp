// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// A GUI program that routes its messages and sets their pattern as the Windows program does,
// logs two lines, and then is ended from outside as a killed program is: without the C
// runtime's exit, which would write out what it still holds. Run by windows_messages_test.
#include "app/process_integration/windows/windows_messages.h"

#include <QLoggingCategory>
#include <QString>
#include <windows.h>

namespace {

Q_LOGGING_CATEGORY(probeLog, "qoru.probe")

} // namespace

int main() {
    routeMessagesOnWindows();
    qSetMessagePattern(QStringLiteral("qoru-authenticator: %{message}"));
    qCWarning(probeLog, "first line");
    qWarning("second line");
    TerminateProcess(GetCurrentProcess(), 0);
    return 1;
}
