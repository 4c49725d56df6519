// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// How a window is brought forward when a later start asks for it.
#include "app/single_instance/single_instance.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// A generous bound that only keeps a broken build from hanging the test run.
constexpr int kPatienceMs = 20'000;

// How the window is found when a later start asks for it.
struct WindowCase {
    const char* name;
    Qt::WindowStates before;
    bool visible;
    Qt::WindowStates after;
};
void PrintTo(const WindowCase& windowCase, std::ostream* out) {
    *out << windowCase.name;
}

class BringToFrontTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(BringToFrontTest, ShowsAndActivatesTheWindow) {
    QWindow window;
    window.resize(320, 240);
    window.setWindowStates(GetParam().before);
    window.setVisible(GetParam().visible);
    // Another program's window has the focus.
    QWindow other;
    other.resize(320, 240);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActive(); }, kPatienceMs));

    bringToFront(window);

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowStates(), GetParam().after);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isActive(); }, kPatienceMs));
}

INSTANTIATE_TEST_SUITE_P(
    , BringToFrontTest,
    ::testing::Values(WindowCase{"Minimised", Qt::WindowMinimized, true, Qt::WindowNoState},
                      WindowCase{"MinimisedWhileMaximised",
                                 Qt::WindowMinimized | Qt::WindowMaximized, true,
                                 Qt::WindowMaximized},
                      WindowCase{"Hidden", Qt::WindowNoState, false, Qt::WindowNoState},
                      WindowCase{"BehindOthers", Qt::WindowNoState, true, Qt::WindowNoState}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
