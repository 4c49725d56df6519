// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/window_setup/startup_timing.h"

#include <QElapsedTimer>

namespace {

// The clock starts with the program's static initialisers, close to its start.
const QElapsedTimer& processTimer() {
    static const QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer;
}
[[maybe_unused]] const QElapsedTimer& startedEarly = processTimer();

} // namespace

double msSinceProcessStart() {
    return static_cast<double>(processTimer().nsecsElapsed()) / 1e6;
}
