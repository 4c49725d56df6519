// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/renderer_choice_platform.h"
#include "app/desktop/windows/direct3d_adapter.h"

#include <QQuickWindow>
#include <cstdio>
#include <optional>
#include <string>

// Direct3D is asked in this process: its adapter check loads no driver that stays.
void startGraphicsProbe(int /*argc*/, char** /*argv*/) {}

// Under Wine a process whose windows were drawn from Qt Quick's render thread never ends:
// the window closes and main() returns, but the process stays. Drawing on the GUI thread
// lets it end, and this small window needs no second thread to keep up.
void chooseRenderLoop() {
    if (runsUnderWine() && !qEnvironmentVariableIsSet("QSG_RENDER_LOOP")) {
        qputenv("QSG_RENDER_LOOP", "basic");
    }
}

// Qt Quick draws with Direct3D 11 on Windows, falling back to Windows' software rasterizer
// when no graphics driver offers it. Under Wine, Direct3D cannot compile Qt's shaders
// (Qt Quick shows only its background) and Qt's software renderer shows nothing at all,
// but OpenGL draws everything.
void chooseGraphicsApi() {
    if (runsUnderWine()) {
        std::fputs("qoru-authenticator: under Wine: drawing with OpenGL\n", stderr);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        return;
    }
    const std::optional<Direct3dAdapter> adapter = direct3dAdapter();
    if (!adapter) {
        useSoftwareRenderer("Direct3D 11 is not available");
    } else if (adapter->drawsOnCpu) {
        const std::string reason = "Direct3D draws on the CPU here (" + adapter->name + ")";
        useSoftwareRenderer(reason.c_str());
    }
}
