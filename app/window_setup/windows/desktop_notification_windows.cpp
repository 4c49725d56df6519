// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/window_setup/desktop_notification.h"
#include "otp/windows/windows_api.h"

// Shows the body in an error box titled with the summary and blocks until it is dismissed;
// MessageBoxW's 0 on failure becomes false.
bool showDesktopNotification(const QString& summary, const QString& body) {
    return MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(body.utf16()),
                       reinterpret_cast<LPCWSTR>(summary.utf16()),
                       MB_OK | MB_ICONERROR | MB_SETFOREGROUND) != 0;
}
