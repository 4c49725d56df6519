// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/secure_store.h"
#include "app/process_integration/key_event_logging.h"
#include "app/process_integration/process_integration.h"
#include "app/screen/secret_keys_application.h"
#include "app/screen/totp_screen_state.h"
#include "app/single_instance/single_instance.h"
#include "app/system/platform_choice.h"
#include "app/system/process_hardening.h"
#include "app/window_setup/application_setup.h"
#include "app/window_setup/drawing_defaults.h"
#include "app/window_setup/qt_command_line.h"
#include "app/window_setup/start_refusal.h"
#include "app/window_setup/startup_timing.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <cstdlib>
#include <optional>

Q_IMPORT_QML_PLUGIN(QoruPlugin)
Q_IMPORT_QML_PLUGIN(Qoru_ScreenPlugin)

namespace {

Q_LOGGING_CATEGORY(hardeningLog, "qoru.hardening")
Q_LOGGING_CATEGORY(instanceLog, "qoru.instance")
Q_LOGGING_CATEGORY(signalsLog, "qoru.signals")
Q_LOGGING_CATEGORY(platformLog, "qoru.platform")

// Every message the program writes, its own, the storage's and Qt's, starts with the
// program's name, as a terminal's or a session log's reader needs to tell whose it is.
// QT_MESSAGE_PATTERN still overrides it, for a developer who wants the categories.
constexpr auto kMessagePattern = "qoru-authenticator: %{message}";

// Starts `instance` and says how it went; the exit status this process ends with, or
// nothing when it goes on as the running copy. Without a private place for the lock this
// process ends with a failure: it never runs unguarded. A refusal is told in a window too.
std::optional<int> startOrHandOver(SingleInstance& instance) {
    const auto report = [&instance](const char* what) {
        qCWarning(instanceLog, "%s: %s", what, instance.problem().value_or("").c_str());
    };
    const auto refuse = [&instance, &report](const char* what) {
        report(what);
        tellStartRefused(QStringLiteral("%1: %2").arg(
            QString::fromUtf8(what), QString::fromStdString(instance.problem().value_or(""))));
        return EXIT_FAILURE;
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
        return refuse("already running, but not answering");
    case SingleInstance::Outcome::CannotCheck:
        // Two copies would each save their own list, one over the other's.
        return refuse("not starting: cannot make sure that no other copy is running");
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* /*argv*/[]) {
    // Before anything holds a secret, and before any thread or library starts; what failed
    // is said once messages reach the user.
    const Problem unhardened = hardenProcess();
    useOneHeapForAllThreads();
    routeMessages();
    qSetMessagePattern(QString::fromLatin1(kMessagePattern));
    keepKeyEventsOutOfLogs();
    if (unhardened) {
        qCWarning(hardeningLog, "%s", unhardened->c_str());
    }
    preferWaylandInWaylandSessions();
    // The window shows only on the desktop's display server, never on the network.
    if (const Problem refused = refusedPlatformOfThisProcess()) {
        qCCritical(platformLog, "not starting: %s", refused->c_str());
        tellStartRefusedWithoutWindow(QString::fromStdString(*refused));
        return EXIT_FAILURE;
    }
    // No command line: what was given is not quoted, as it might be anything, a secret too.
    if (argc > 1) {
        qCWarning(platformLog, "takes no arguments: the %d given are ignored", argc - 1);
    }
    QtCommandLine commandLine;
    const SecretKeysApplication app(commandLine.argc(), commandLine.argv());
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

    // Made before the window and destroyed after it: its storage writes what waits then.
    TotpScreenState screenState(makeSecureStore, watchStoreReadiness);
    QQmlApplicationEngine engine;
    if (!loadMainWindow(engine, screenState)) {
        return EXIT_FAILURE;
    }
    if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst())) {
        reportFirstFrame(*window);
        instance.raiseOnRequest(*window);
    }
    return QGuiApplication::exec();
}
