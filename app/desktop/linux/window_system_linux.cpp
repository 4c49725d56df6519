// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Wayland or X11 on Linux: the facts are gathered here, the choice is made in
// window_system_choice.cpp.
#include "app/desktop/linux/wayland_globals.h"
#include "app/desktop/linux/window_system_choice.h"
#include "app/desktop/window_system.h"

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// A compositor answers a registry round-trip in a millisecond; one that takes this long
// would not draw the window either.
constexpr auto kCompositorPatience = 2s;

bool isSet(const char* variable) {
    return !qEnvironmentVariableIsEmpty(variable);
}

// Where Qt looks for its platform plugins, in the order it does.
QStringList platformPluginFolders() {
    QStringList folders;
    if (isSet("QT_QPA_PLATFORM_PLUGIN_PATH")) {
        folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    }
    const QStringList pluginPaths =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& path : pluginPaths) {
        folders << QDir(path).filePath(QStringLiteral("platforms"));
    }
    folders << QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath))
                   .filePath(QStringLiteral("platforms"));
    return folders;
}

bool waylandPluginInstalled() {
    return std::ranges::any_of(platformPluginFolders(), [](const QString& folder) {
        return !QDir(folder).entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty();
    });
}

WindowSystemFacts::Compositor probeCompositor() {
    const auto globals = waylandGlobals(kCompositorPatience);
    if (!globals) {
        return WindowSystemFacts::Compositor::DoesNotAnswer;
    }
    return globals->count("wl_seat") != 0 ? WindowSystemFacts::Compositor::Answers
                                          : WindowSystemFacts::Compositor::AnswersWithoutSeat;
}

} // namespace

std::optional<int> chooseWindowSystem() {
    WindowSystemFacts facts;
    facts.userChose = isSet("QT_QPA_PLATFORM");
    // A compositor handed over as an open socket (WAYLAND_SOCKET) can be connected to only
    // once: that one is left to Qt.
    facts.waylandSession = isSet("WAYLAND_DISPLAY") && !isSet("WAYLAND_SOCKET") &&
                           qgetenv("XDG_SESSION_TYPE") != "x11";
    facts.x11Display = isSet("DISPLAY");
    facts.waylandPluginInstalled = facts.waylandSession && waylandPluginInstalled();
    if (needsCompositorProbe(facts)) {
        facts.compositor = probeCompositor();
    }
    const WindowSystemChoice choice = chooseWindowSystemFor(facts);
    if (!choice.notice.empty()) {
        std::fprintf(stderr, "qoru-authenticator: %s\n", choice.notice.c_str());
    }
    if (choice.refuse) {
        return EXIT_FAILURE;
    }
    if (!choice.platform.empty()) {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(choice.platform));
    }
    return std::nullopt;
}
