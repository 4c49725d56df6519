// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/application_setup.h"
#include "app/desktop/drawing_defaults.h"
#include "app/desktop/process_hardening.h"
#include "app/desktop/process_integration.h"
#include "app/desktop/single_instance.h"
#include "app/desktop/startup_timing.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <cstdlib>
#include <string>

Q_IMPORT_QML_PLUGIN(QoruPlugin)

int main(int argc, char* argv[]) {
    // Before anything holds a secret, and before any thread or library starts.
    for (const std::string& failure : hardenProcess()) {
        std::fprintf(stderr, "qoru-authenticator: %s\n", failure.c_str());
    }
    routeMessages();
    preferWaylandInWaylandSessions();
    const QGuiApplication app(argc, argv);
    // Logout, shutdown and Ctrl+C leave through the end of main(), so that the storage
    // writes the saves still waiting when its window goes.
    const QuitOnStopRequests quitOnStopRequests;
    // A second copy would save its own list over the first one's: hand over to
    // the running copy before anything is read from the store.
    SingleInstance instance;
    if (const auto status = startOrHandOver(instance)) {
        return *status;
    }
    configureApplication();

    QQmlApplicationEngine engine;
    if (!loadMainWindow(engine)) {
        return EXIT_FAILURE;
    }
    reportStartupTiming(engine);
    if (auto* window = qobject_cast<QWindow*>(engine.rootObjects().constFirst())) {
        instance.raiseOnRequest(*window);
    }
    return QGuiApplication::exec();
}
