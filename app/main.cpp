// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/application_setup.h"
#include "app/desktop/drawing_defaults.h"
#include "app/desktop/process_hardening.h"
#include "app/desktop/process_integration.h"
#include "app/desktop/single_instance.h"
#include "app/desktop/startup_timing.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <cstdlib>
#include <optional>

Q_IMPORT_QML_PLUGIN(QoruPlugin)

namespace {

Q_LOGGING_CATEGORY(hardeningLog, "qoru.hardening")
Q_LOGGING_CATEGORY(instanceLog, "qoru.instance")
Q_LOGGING_CATEGORY(signalsLog, "qoru.signals")

// Every message the program writes, its own, the storage's and Qt's, starts with the
// program's name, as a terminal's or a session log's reader needs to tell whose it is.
// QT_MESSAGE_PATTERN still overrides it, for a developer who wants the categories.
constexpr auto kMessagePattern = "qoru-authenticator: %{message}";

// Starts `instance` and says how it went; the exit status this process ends with, or
// nothing when it goes on as the running copy. Without a private place for the lock this
// process ends with a failure: it never runs unguarded.
std::optional<int> startOrHandOver(SingleInstance& instance) {
    const auto report = [&instance](const char* what) {
        qCWarning(instanceLog, "%s: %s", what, instance.problem().value_or("").c_str());
    };
    switch (instance.start()) {
    case SingleInstance::Outcome::Primary:
        if (instance.problem()) {
            report("a later start cannot bring this window forward");
        }
        return std::nullopt;
    case SingleInstance::Outcome::AlreadyRunning:
        // A normal outcome, not a problem: the one line the program writes to standard
        // output rather than through its messages.
        std::puts("qoru-authenticator: already running; its window was brought to the front");
        return EXIT_SUCCESS;
    case SingleInstance::Outcome::NoAnswer:
        report("already running, but not answering");
        return EXIT_FAILURE;
    case SingleInstance::Outcome::CannotCheck:
        // Two copies would each save their own list, one over the other's.
        report("not starting: cannot make sure that no other copy is running");
        return EXIT_FAILURE;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything holds a secret, and before any thread or library starts; what failed
    // is said once messages reach the user.
    const Problem unhardened = hardenProcess();
    routeMessages();
    qSetMessagePattern(QString::fromLatin1(kMessagePattern));
    if (unhardened) {
        qCWarning(hardeningLog, "%s", unhardened->c_str());
    }
    preferWaylandInWaylandSessions();
    const QGuiApplication app(argc, argv);
    // Logout, shutdown and Ctrl+C leave through the end of main(), so that the storage
    // writes the saves still waiting when its window goes.
    const QuitOnStopRequests quitOnStopRequests;
    if (const Problem& problem = quitOnStopRequests.problem()) {
        qCWarning(signalsLog, "%s", problem->c_str());
    }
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
    if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst())) {
        reportFirstFrame(*window);
        instance.raiseOnRequest(*window);
    }
    return QGuiApplication::exec();
}
