// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/linux/quit_on_signals.h"
#include "app/desktop/process_integration.h"

// Standard error already leads where the user looks: a terminal, or the session's log.
void routeMessages() {}

QuitOnStopRequests::QuitOnStopRequests()
    : listener_(std::make_unique<QuitOnSignals>()) {}
