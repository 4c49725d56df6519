// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/window_system.h"

// Windows has one window system, which Qt uses without being told.
std::optional<int> chooseWindowSystem() {
    return std::nullopt;
}
