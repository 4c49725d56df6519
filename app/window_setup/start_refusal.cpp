// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/window_setup/start_refusal.h"

#include "app/window_setup/application_setup.h"
#include "app/window_setup/desktop_notification.h"
#include "app/window_setup/drawing_defaults.h"
#include "app/window_setup/qt_command_line.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QUrl>
#include <QVariantMap>

namespace {

// Puts the reason for a refused start into a QML window and runs the event loop for it. If the
// platform is offscreen or minimal, or the QML yields no root object, a desktop notification
// carries the reason instead. Without an application object, a bare core application is made and
// only the notification is used.
constexpr auto kRefusalWindowUrl = "qrc:/qt/qml/Qoru/RefusalWindow.qml";
constexpr auto kSummary = "QORU Authenticator did not start";

// Platforms that draw where nobody looks.
bool windowsCanShow() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

void tellStartRefused(const QString& reason) {
    if (windowsCanShow()) {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        drawInSoftwareUnlessChosen();
        QQmlApplicationEngine engine;
        addModuleImportPath(engine);
        engine.setInitialProperties({{QStringLiteral("message"), reason}});
        engine.load(QUrl(QString::fromLatin1(kRefusalWindowUrl)));
        // A failed load leaves no root objects; exec() would then wait with no window to close, so
        // control falls through to the notification.
        if (!engine.rootObjects().isEmpty()) {
            QGuiApplication::exec();
            return;
        }
    }
    showDesktopNotification(QString::fromLatin1(kSummary), reason);
}

void tellStartRefusedWithoutWindow(const QString& reason) {
    // Declared before the application so that it is destroyed after it: QCoreApplication keeps
    // using argc and argv by reference.
    QtCommandLine commandLine;
    const QCoreApplication application(commandLine.argc(), commandLine.argv());
    showDesktopNotification(QString::fromLatin1(kSummary), reason);
}
