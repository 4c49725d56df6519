// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/window_placement.h"

#include "app/window_setup/initial_window_size.h"
#include "app/window_setup/on_first_expose.h"

#include <QScreen>
#include <QWindow>

namespace {

// A title bar and borders at least as large as common window managers draw, for a frame
// not drawn yet.
constexpr QMargins kFrameAllowance(8, 40, 8, 8);

void fit(QWindow& window, QSize preferred, QMargins frame, std::optional<QPoint> placed) {
    // On a scaled screen Qt rounds the frame, the size and the place to whole logical
    // pixels, each by up to half a pixel either way: a pixel more of frame on each side keeps
    // the rounded window inside.
    if (!qFuzzyCompare(window.devicePixelRatio(), 1.0)) {
        frame += QMargins(1, 1, 1, 1);
    }
    const WindowFit fitted = fitToWorkArea(preferred, window.minimumSize(),
                                           window.screen()->availableGeometry(), frame, placed);
    if (fitted.size != window.size()) {
        window.resize(fitted.size);
    }
    if (fitted.position && *fitted.position != window.position()) {
        window.setPosition(*fitted.position);
    }
}

void fitBeforeShowing(QWindow& window) {
    // On Windows the frame is known once the native window exists, and the position then
    // is the one the system picked. Elsewhere neither is known before the window shows.
    window.create();
    const QMargins frame = window.frameMargins();
    if (frame.isNull()) {
        fit(window, window.size(), kFrameAllowance, std::nullopt);
    } else {
        fit(window, window.size(), frame, window.position());
    }
}

} // namespace

void WindowPlacement::showInWorkArea(QWindow* window) {
    if (window == nullptr) {
        return;
    }
    const QSize preferred = window->size();
    fitBeforeShowing(*window);
    // Fitted once more when it first shows, framed: with the frame the window manager drew
    // instead of the allowance. A frame still unknown (no window manager, or one that names
    // no frame) keeps the allowance made before.
    OnFirstExpose::run(*window, [window, preferred] {
        if (!window->frameMargins().isNull()) {
            fit(*window, preferred, window->frameMargins(), window->position());
        }
    });
    window->show();
}
