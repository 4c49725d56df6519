// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/system/platform_choice.h"

#include <array>

namespace {

// X11 and Wayland (wayland-egl is Qt's name for Wayland drawn through EGL), and the two that
// draw nowhere, for tests.
constexpr std::array<std::string_view, 5> kDesktopPlatforms{"xcb", "wayland", "wayland-egl",
                                                            "offscreen", "minimal"};

} // namespace

std::span<const std::string_view> desktopPlatforms() {
    return kDesktopPlatforms;
}
