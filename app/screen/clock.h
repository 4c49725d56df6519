// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <chrono>
#include <functional>

// Where the screen reads the time. Tests replace it to put the screen at a chosen moment.
using Clock = std::function<std::chrono::system_clock::time_point()>;

inline Clock systemClock() {
    return [] { return std::chrono::system_clock::now(); };
}
