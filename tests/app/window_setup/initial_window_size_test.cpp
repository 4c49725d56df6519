// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/window_setup/initial_window_size.h"

#include <QDebug>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

const QSize kPreferred(420, 720);
const QSize kMinimum(320, 400);
// Frames as they are drawn: openbox's on X11; Windows' at every scale, in logical pixels.
const QMargins kOpenboxFrame(1, 20, 1, 5);
const QMargins kWindowsFrame(8, 31, 8, 8);

struct FitCase {
    const char* screen;
    QRect workArea;
    QMargins frame;
    std::optional<QPoint> placed;
    WindowFit expected;
};

void PrintTo(const FitCase& fitCase, std::ostream* out) {
    *out << fitCase.screen;
}

std::string describe(const WindowFit& fit) {
    QString text;
    QDebug(&text) << fit.size;
    if (fit.position) {
        QDebug(&text) << "at" << *fit.position;
    }
    return text.toStdString();
}

class FitToWorkArea : public testing::TestWithParam<FitCase> {};

INSTANTIATE_TEST_SUITE_P(
    Screens, FitToWorkArea,
    testing::Values(
        // Room to spare: the preferred size, placed by the system.
        FitCase{"1920x1200, no panel",
                QRect(0, 0, 1920, 1200),
                kOpenboxFrame,
                std::nullopt,
                {kPreferred, std::nullopt}},
        FitCase{"1920x1080 at 125 %, placed inside",
                QRect(0, 0, 1536, 825),
                kWindowsFrame,
                QPoint(26, 60),
                {kPreferred, std::nullopt}},
        // Exactly as tall as the framed window: it still fits.
        FitCase{"work area as tall as the framed window",
                QRect(0, 0, 800, 745),
                kOpenboxFrame,
                std::nullopt,
                {kPreferred, std::nullopt}},
        // Fits, but the system placed it reaching under the task bar: moved up, no more.
        FitCase{"1920x1080 at 125 %, placed too low",
                QRect(0, 0, 1536, 825),
                kWindowsFrame,
                QPoint(26, 300),
                {kPreferred, QPoint(26, 825 - 8 - 720)}},
        FitCase{"placed left of a second screen's work area",
                QRect(1920, 0, 1920, 1040),
                kWindowsFrame,
                QPoint(1900, 40),
                {kPreferred, QPoint(1920 + 8, 40)}},
        // Too short: as tall as fits, centred; the frame's top at the work area's top.
        FitCase{"1366x768 under a 32 px top bar",
                QRect(0, 32, 1366, 736),
                kOpenboxFrame,
                std::nullopt,
                {QSize(420, 736 - 25), QPoint((1366 - 422) / 2 + 1, 32 + 20)}},
        FitCase{"1920x1080 at 150 % over a 48 px task bar",
                QRect(0, 0, 1280, 688),
                kWindowsFrame,
                QPoint(26, 26),
                {QSize(420, 688 - 39), QPoint((1280 - 436) / 2 + 8, 31)}},
        FitCase{"1920x1080 at 200 % over a 48 px task bar",
                QRect(0, 0, 960, 516),
                kWindowsFrame,
                std::nullopt,
                {QSize(420, 516 - 39), QPoint((960 - 436) / 2 + 8, 31)}},
        FitCase{"an odd spare pixel",
                QRect(100, 50, 1001, 700),
                kOpenboxFrame,
                std::nullopt,
                {QSize(420, 675), QPoint(100 + 579 / 2 + 1, 50 + 20)}},
        // Too narrow only: as wide as fits, centred across.
        FitCase{"a narrow work area",
                QRect(0, 0, 400, 1000),
                kWindowsFrame,
                std::nullopt,
                {QSize(384, 720), QPoint(8, (1000 - 759) / 2 + 31)}},
        // Smaller than the minimum: the minimum, its title bar in view at the top left.
        FitCase{"smaller than the minimum",
                QRect(10, 20, 300, 380),
                kWindowsFrame,
                std::nullopt,
                {kMinimum, QPoint(10 + 8, 20 + 31)}}));

TEST_P(FitToWorkArea, KeepsTheFramedWindowInside) {
    const FitCase& fitCase = GetParam();
    const WindowFit fit =
        fitToWorkArea(kPreferred, kMinimum, fitCase.workArea, fitCase.frame, fitCase.placed);
    EXPECT_EQ(fit, fitCase.expected)
        << "got " << describe(fit) << ", want " << describe(fitCase.expected);
    // Wherever the minimum allows, the framed window lies inside the work area.
    const QPoint at = fit.position.value_or(fitCase.placed.value_or(
        fitCase.workArea.topLeft() + QPoint(fitCase.frame.left(), fitCase.frame.top())));
    const QRect framed = QRect(at, fit.size).marginsAdded(fitCase.frame);
    if (fit.size.width() > kMinimum.width() && fit.size.height() > kMinimum.height()) {
        EXPECT_TRUE(fitCase.workArea.contains(framed))
            << "framed window " << describe({framed.size(), framed.topLeft()});
    }
}

} // namespace
