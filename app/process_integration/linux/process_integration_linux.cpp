// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/process_integration/linux/quit_on_signals.h"
#include "app/process_integration/process_integration.h"

#include <malloc.h>
#include <utility>

void useOneHeapForAllThreads() {
    // Only a limit on arenas made later: nothing to report if it did not take.
    mallopt(M_ARENA_MAX, 1);
}

// Standard error already leads where the user looks: a terminal, or the session's log.
void routeMessages() {}

QuitOnStopRequests::QuitOnStopRequests() {
    auto listener = std::make_unique<QuitOnSignals>();
    problem_ = listener->problem();
    listener_ = std::move(listener);
}
