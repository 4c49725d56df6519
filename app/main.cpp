#include "app/application_setup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdlib>

Q_IMPORT_QML_PLUGIN(QoruPlugin)

int main(int argc, char* argv[]) {
    const QGuiApplication app(argc, argv);
    configureApplication();

    QQmlApplicationEngine engine;
    if (!loadMainWindow(engine)) {
        return EXIT_FAILURE;
    }
    return QGuiApplication::exec();
}
