// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/window_setup/drawing_defaults.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

// Fills in the platform and the renderer only where the environment has not chosen them. The
// platform must be set before the application object exists, since Qt reads it then, and the
// renderer before the first Quick window.
void preferWaylandInWaylandSessions() {
    const bool waylandSession =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (waylandSession && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    }
}

void drawInSoftwareUnlessChosen() {
    // Here a variable set to an empty value still counts as a choice.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND") &&
        !qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}
