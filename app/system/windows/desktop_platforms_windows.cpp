// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/system/platform_choice.h"

#include <array>

namespace {

// The desktop, and the two that draw nowhere, for tests.
constexpr std::array<std::string_view, 3> kDesktopPlatforms{"windows", "offscreen", "minimal"};

} // namespace

std::span<const std::string_view> desktopPlatforms() {
    return kDesktopPlatforms;
}
