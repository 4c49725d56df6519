// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

// The clock behind the start-up figures of startup_timing.cpp, one per platform:
// linux/startup_timing_linux.cpp counts from the moment the kernel started the process, so
// that loading libraries and running static initialisers count too;
// windows/startup_timing_windows.cpp counts from the program's static initialisers, close
// to its start.

// Milliseconds since the process started. The first call may read the start from the
// system; later ones only read the clock.
double msSinceProcessStart();
