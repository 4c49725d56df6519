// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Wayland or X11 on Linux: which plugin Qt is told to use, what the user is told, and when
// the program ends instead of crashing.
#include "app/desktop/linux/window_system_choice.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using Compositor = WindowSystemFacts::Compositor;

// One row of the table: facts go in, the other fields are what must come out. probed is compared
// with needsCompositorProbe, and platform, notice and refuse with the result of
// chooseWindowSystemFor for the same facts.
struct ChoiceCase {
    const char* name;
    WindowSystemFacts facts;
    bool probed;
    // Compared whole, not in part: "wayland;xcb" names two plugins that Qt tries from left to
    // right, and an empty string means no plugin is named.
    std::string platform;
    // A part of the line on standard error, or empty for none.
    std::string notice;
    // True in one row only, NoSeatNoX11. The same facts with userChose set, in
    // UserChoseWithoutSeat, expect false and no notice.
    bool refuse;
};
void PrintTo(const ChoiceCase& choiceCase, std::ostream* out) {
    *out << choiceCase.name;
}

// Facts of a Wayland session with everything in place and XWayland beside it.
WindowSystemFacts waylandDesktop(Compositor compositor = Compositor::Answers) {
    // userChose is not set here, so it keeps the default of WindowSystemFacts; the rows that
    // expect a probe rely on that default being false.
    WindowSystemFacts facts;
    facts.waylandSession = true;
    facts.x11Display = true;
    facts.waylandPluginInstalled = true;
    facts.compositor = compositor;
    return facts;
}
// Takes the facts by value and returns the changed copy, as the two helpers below do, so that
// calls nest: withoutX11(withoutPlugin(waylandDesktop())) clears both fields.
WindowSystemFacts withoutX11(WindowSystemFacts facts) {
    facts.x11Display = false;
    return facts;
}
WindowSystemFacts withoutPlugin(WindowSystemFacts facts) {
    facts.waylandPluginInstalled = false;
    return facts;
}
WindowSystemFacts chosenByUser(WindowSystemFacts facts) {
    facts.userChose = true;
    return facts;
}
// Differs from the plain WindowSystemFacts{} of NoDisplayAtAll in x11Display alone.
WindowSystemFacts x11Desktop() {
    WindowSystemFacts facts;
    facts.x11Display = true;
    return facts;
}

class WindowSystemChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(WindowSystemChoiceTest, FollowsTheSession) {
    const ChoiceCase& expected = GetParam();
    EXPECT_EQ(needsCompositorProbe(expected.facts), expected.probed);
    const WindowSystemChoice choice = chooseWindowSystemFor(expected.facts);
    EXPECT_EQ(choice.platform, expected.platform);
    if (expected.notice.empty()) {
        // Compared with "" rather than tested with empty(), so that a failure prints the
        // unexpected notice.
        EXPECT_EQ(choice.notice, "");
    } else {
        EXPECT_NE(choice.notice.find(expected.notice), std::string::npos) << choice.notice;
        EXPECT_EQ(choice.notice.find('\n'), std::string::npos) << "one line";
    }
    EXPECT_EQ(choice.refuse, expected.refuse);
}

// These two are looked for inside the notice, so the text around them may change without breaking
// a row, but a change to these words must be made here too.
constexpr auto kInstead = "the window opens through X11 (XWayland) instead";
constexpr auto kNoX11 = "no X11 display (DISPLAY) is there instead";

// The empty first argument leaves the test names without a prefix, as in
// WindowSystemChoiceTest.FollowsTheSession/NoSeat. The last argument takes the end from the row's
// name, which must therefore be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    , WindowSystemChoiceTest,
    ::testing::Values(
        ChoiceCase{"WaylandWithXWayland", waylandDesktop(), true, "wayland;xcb", "", false},
        ChoiceCase{"WaylandAlone", withoutX11(waylandDesktop()), true, "wayland", "", false},
        ChoiceCase{"X11Desktop", x11Desktop(), false, "", "", false},
        ChoiceCase{"NoDisplayAtAll", WindowSystemFacts{}, false, "", "", false},
        ChoiceCase{"UserChoseOnWayland", chosenByUser(waylandDesktop()), false, "", "", false},
        ChoiceCase{"UserChoseWithoutSeat",
                   chosenByUser(withoutX11(waylandDesktop(Compositor::AnswersWithoutSeat))), false,
                   "", "", false},
        ChoiceCase{"CompositorSilent", waylandDesktop(Compositor::DoesNotAnswer), true, "xcb",
                   kInstead, false},
        ChoiceCase{"CompositorSilentNoX11", withoutX11(waylandDesktop(Compositor::DoesNotAnswer)),
                   true, "", kNoX11, false},
        ChoiceCase{"NoSeat", waylandDesktop(Compositor::AnswersWithoutSeat), true, "xcb",
                   "no wl_seat", false},
        ChoiceCase{"NoSeatNoX11", withoutX11(waylandDesktop(Compositor::AnswersWithoutSeat)), true,
                   "", kNoX11, true},
        ChoiceCase{"PluginMissing", withoutPlugin(waylandDesktop()), false, "xcb", "qt6-wayland",
                   false},
        ChoiceCase{"PluginMissingNoX11", withoutX11(withoutPlugin(waylandDesktop())), false, "",
                   kNoX11, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
