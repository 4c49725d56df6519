// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/linux/window_system_choice.h"

namespace {

constexpr auto kWayland = "wayland";
constexpr auto kX11 = "xcb";
// Qt falls back to X11 itself where Wayland still fails to start for a reason not seen
// here.
constexpr auto kWaylandThenX11 = "wayland;xcb";

WindowSystemChoice throughX11(const WindowSystemFacts& facts, const std::string& why) {
    if (facts.x11Display) {
        return {kX11, why + "; the window opens through X11 (XWayland) instead", false};
    }
    return {"", why + ", and no X11 display (DISPLAY) is there instead", false};
}

} // namespace

bool needsCompositorProbe(const WindowSystemFacts& facts) {
    return !facts.userChose && facts.waylandSession && facts.waylandPluginInstalled;
}

WindowSystemChoice chooseWindowSystemFor(const WindowSystemFacts& facts) {
    if (facts.userChose || !facts.waylandSession) {
        return {};
    }
    if (!facts.waylandPluginInstalled) {
        return throughX11(facts, "Qt's Wayland support (the qt6-wayland package) is not installed");
    }
    switch (facts.compositor) {
    case WindowSystemFacts::Compositor::DoesNotAnswer:
        return throughX11(facts, "the Wayland compositor (WAYLAND_DISPLAY) did not answer");
    case WindowSystemFacts::Compositor::AnswersWithoutSeat: {
        WindowSystemChoice choice =
            throughX11(facts, "the Wayland compositor offers no keyboard or pointer (no wl_seat)");
        // Qt's Wayland client crashes without a seat: better a clear end than a crash.
        choice.refuse = !facts.x11Display;
        return choice;
    }
    case WindowSystemFacts::Compositor::Answers:
        break;
    }
    return {facts.x11Display ? kWaylandThenX11 : kWayland, "", false};
}
