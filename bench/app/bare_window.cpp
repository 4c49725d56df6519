// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// A bare Qt Quick window that sets one label a second: the baseline of measure-cpu.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <cstdlib>

int main(int argc, char* argv[]) {
    const QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/QoruBench/BareWindow.qml")));
    if (engine.rootObjects().isEmpty()) {
        return EXIT_FAILURE;
    }
    return QGuiApplication::exec();
}
