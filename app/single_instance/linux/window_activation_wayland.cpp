// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Giving the focus on Wayland, where only a compositor's activation token lets a window
// take it.
#include "app/single_instance/linux/wayland_globals.h"
#include "app/single_instance/linux/window_activation_linux.h"

#include <QGuiApplication>
#include <QString>
#include <QWindow>

namespace {

using namespace std::chrono_literals;

constexpr auto kCompositorPatience = 1s;

bool compositorHasActivation() {
    const auto globals = waylandGlobals(kCompositorPatience);
    return globals && globals->count("xdg_activation_v1") != 0;
}

} // namespace

bool runsOnWayland() {
    return QGuiApplication::platformName() == QStringLiteral("wayland");
}

void activateOnWayland(QWindow& window, const QString& activationToken) {
    if (!compositorHasActivation()) {
        window.alert(0);
        return;
    }
    // Qt's Wayland client activates a window with the token in XDG_ACTIVATION_TOKEN, and
    // removes it once used. Without one it asks the compositor for a token of its own,
    // which carries this copy's last input and is usually turned down: the window then
    // asks for attention as well.
    if (activationToken.isEmpty()) {
        qunsetenv("XDG_ACTIVATION_TOKEN");
    } else {
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    }
    window.requestActivate();
    if (activationToken.isEmpty()) {
        window.alert(0);
    }
}
