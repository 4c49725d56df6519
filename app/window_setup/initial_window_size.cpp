// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/window_setup/initial_window_size.h"

#include <algorithm>

namespace {

// One axis of the window: its own length, the frame before and after it, and the room.
struct Axis {
    int preferred;
    int minimum;
    int frameBefore;
    int frameAfter;
    int roomStart;
    int roomLength;

    [[nodiscard]] int frame() const { return frameBefore + frameAfter; }

    [[nodiscard]] int length() const {
        return std::max(minimum, std::min(preferred, roomLength - frame()));
    }

    // The window's own start that centres the framed window in the room; where even that
    // does not fit, the frame starts at the room's start, keeping the title bar in view.
    [[nodiscard]] int centred(int windowLength) const {
        const int spare = roomLength - (windowLength + frame());
        return roomStart + std::max(0, spare / 2) + frameBefore;
    }

    // The window's own start nearest to `placed` that keeps the framed window in the room.
    [[nodiscard]] int keptInside(int placed, int windowLength) const {
        const int lowest = roomStart + frameBefore;
        const int highest = roomStart + roomLength - frameAfter - windowLength;
        return std::max(lowest, std::min(placed, highest));
    }
};

} // namespace

WindowFit fitToWorkArea(QSize preferred, QSize minimum, QRect workArea, QMargins frame,
                        std::optional<QPoint> placed) {
    const Axis across{preferred.width(), minimum.width(), frame.left(),
                      frame.right(),     workArea.x(),    workArea.width()};
    const Axis down{preferred.height(), minimum.height(), frame.top(),
                    frame.bottom(),     workArea.y(),     workArea.height()};
    const QSize size(across.length(), down.length());
    if (size != preferred) {
        return {size, QPoint(across.centred(size.width()), down.centred(size.height()))};
    }
    if (!placed) {
        return {size, std::nullopt};
    }
    const QPoint inside(across.keptInside(placed->x(), size.width()),
                        down.keptInside(placed->y(), size.height()));
    if (inside == *placed) {
        return {size, std::nullopt};
    }
    return {size, inside};
}
