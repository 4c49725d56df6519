// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/renderer_choice.h"

#include "app/desktop/renderer_choice_platform.h"

#include <QQuickWindow>
#include <algorithm>
#include <array>
#include <cstdio>

bool rastersOnCpu(QStringView glRenderer) {
    constexpr std::array<QStringView, 4> kCpuRasterizers = {u"llvmpipe", u"softpipe",
                                                            u"software rasterizer", u"swrast"};
    // Matches anywhere in the name and in any case, as drivers add details: "llvmpipe (LLVM ...)"
    // counts. An empty name matches nothing.
    return std::ranges::any_of(kCpuRasterizers, [glRenderer](QStringView rasterizer) {
        return glRenderer.contains(rasterizer, Qt::CaseInsensitive);
    });
}

void useSoftwareRenderer(const char* reason) {
    std::fprintf(stderr, "qoru-authenticator: %s: drawing with the software renderer\n", reason);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

namespace {

// A variable that is set but empty counts as a choice too.
bool userChoseRenderer() {
    return qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
           qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
}

} // namespace

void startRendererProbe(int argc, char** argv) {
    // The same test as in chooseRenderer(), so a probe is started only where chooseGraphicsApi()
    // is going to run.
    if (!userChoseRenderer()) {
        startGraphicsProbe(argc, argv);
    }
}

void chooseRenderer() {
    // Comes before the early return, since a chosen renderer doesn't settle the render loop.
    chooseRenderLoop();
    if (userChoseRenderer()) {
        return;
    }
    chooseGraphicsApi();
}
