#include "app/application_setup.h"
#include "app/single_instance.h"
#include "app/startup_timing.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdlib>

#ifdef Q_OS_WIN
#include "app/windows_messages.h"
#endif

Q_IMPORT_QML_PLUGIN(QoruPlugin)

int main(int argc, char* argv[]) {
#ifdef Q_OS_WIN
    routeMessagesOnWindows();
#endif
    const QGuiApplication app(argc, argv);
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
