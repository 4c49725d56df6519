// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "app/system/problem.h"

// Keeps the secrets in this process's memory from leaking through the operating system's
// crash and debugging facilities, and keeps foreign libraries out of it. Run it first thing
// in main(), before any thread or library starts; it cannot be undone.
//
// On Linux: no core dump is written (RLIMIT_CORE 0, soft and hard), and the process is not
// dumpable, so that other processes of the same user can neither ptrace it nor read its
// memory through /proc.
// On Windows: libraries are looked up only beside the program and in System32 (never in
// the current folder or PATH), and a crash is not handed to Windows Error Reporting, which
// would otherwise copy the process's memory into a report.
//
// Says which steps failed, in one sentence; nothing when all of them took effect.
Problem hardenProcess();
