// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/window_setup/application_setup.h"

#include "app/window_setup/drawing_defaults.h"
#include "app/window_setup/program_icon.h"
#include "otp/locked_memory.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QLocale>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QUrl>
#include <QVariant>
#include <string_view>

namespace {

Q_LOGGING_CATEGORY(setupLog, "qoru.setup")

// Where qt_add_qml_module places the Qoru module in the resources.
constexpr auto kModuleImportPath = "qrc:/qt/qml";
constexpr auto kMainWindowUrl = "qrc:/qt/qml/Qoru/MyApp.qml";

void reportMissing(const char* service, const char* consequence) {
    qCWarning(setupLog, "%s is not available: %s", service, consequence);
}

// Fonts the program carries (the Windows program: Windows has no Roboto, Material's font).
void addCarriedFonts() {
    const QDir carried(QStringLiteral(":/fonts"));
    for (const QString& font : carried.entryList(QDir::Files)) {
        QFontDatabase::addApplicationFont(carried.filePath(font));
    }
}

void checkPlatformServices() {
    if (!QFontDatabase::families().contains(QStringLiteral("Roboto"))) {
        reportMissing("the Roboto font", "text is drawn in a fallback font");
    }
    if (!QImageReader::supportedImageFormats().contains("svg")) {
        reportMissing("SVG image support", "the logo is left out");
    }
}

// Said once, from whichever thread first met the limit.
void reportSecretsMayBeSwapped(std::string_view reason) {
    qCWarning(setupLog,
              "secrets may be written to swap from now on: %.*s; raise the lock limit to keep "
              "them in memory",
              static_cast<int>(reason.size()), reason.data());
}

} // namespace

void configureApplication() {
    otp::setLockRefusalHandler(reportSecretsMayBeSwapped);
    // The window's title stands alone, without the application's name added to it.
    QGuiApplication::setApplicationDisplayName(QStringLiteral(""));
    // Wayland docks and task switchers find the program's name and icon by its app ID, the
    // name of its desktop entry (packaging/app.qoru.Authenticator.desktop), which is also its
    // AppStream ID.
    QGuiApplication::setDesktopFileName(QStringLiteral("app.qoru.Authenticator"));
    useProgramIcon();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    addCarriedFonts();
    checkPlatformServices();
    drawInSoftwareUnlessChosen();
}

void addModuleImportPath(QQmlEngine& engine) {
    engine.addImportPath(QString::fromLatin1(kModuleImportPath));
}

bool loadMainWindow(QQmlApplicationEngine& engine, QObject& screenState) {
    addModuleImportPath(engine);
    engine.setInitialProperties(
        {{QStringLiteral("screenState"), QVariant::fromValue(&screenState)}});
    engine.load(QUrl(QString::fromLatin1(kMainWindowUrl)));
    return !engine.rootObjects().isEmpty();
}
