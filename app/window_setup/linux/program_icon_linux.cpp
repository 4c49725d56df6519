// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/window_setup/program_icon.h"

#include <QGuiApplication>
#include <QIcon>

namespace {

// Where app/view/CMakeLists.txt puts the logo in the resources.
constexpr auto kCarriedLogo = ":/qt/qml/Qoru/assets/qoru_logo.svg";

} // namespace

void useProgramIcon() {
    // The theme's icon has the same name as the desktop entry. The carried logo is made
    // only where no theme has one: an SVG icon loads Qt's SVG icon engine as it is made.
    const QString name = QGuiApplication::desktopFileName();
    QGuiApplication::setWindowIcon(QIcon::hasThemeIcon(name)
                                       ? QIcon::fromTheme(name)
                                       : QIcon(QString::fromLatin1(kCarriedLogo)));
}
