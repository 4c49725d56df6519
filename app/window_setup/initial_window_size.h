// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// Where the first window goes and how large it is, so that all of it, its frame included,
// lies inside the work area of its screen (the screen less its panels and task bars).
//
// The window keeps its preferred size wherever that fits with its frame. Where it does not,
// it takes all the room the work area leaves, never less than its minimum, and is centred
// there; on a work area smaller than even the minimum, its title bar is kept in view (the
// frame starts at the work area's top or left edge). A window that fits keeps the position
// the system gave it, and gets none when it has none yet; a fitting window the system
// placed partly outside is moved inside by the least amount.
//
// All values are in the same (logical) pixels; positions and sizes are the window's own
// area, without its frame, as QWindow takes them. `frame` is the frame's width on each
// side, as far as it is known.
struct WindowFit {
    QSize size;
    // Empty: leave the window where the system puts it.
    std::optional<QPoint> position;

    friend bool operator==(const WindowFit&, const WindowFit&) = default;
};

WindowFit fitToWorkArea(QSize preferred, QSize minimum, QRect workArea, QMargins frame,
                        std::optional<QPoint> placed);
