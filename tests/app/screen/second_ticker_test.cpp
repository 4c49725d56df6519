// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/second_ticker.h"
#include "tests/app/screen/fixed_clock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using std::chrono::milliseconds;

struct DelayCase {
    std::int64_t epochMillis;
    milliseconds delay;
};

// Named by its moment, as "1000500ms", in the test's name.
void PrintTo(const DelayCase& moment, std::ostream* out) {
    *out << moment.epochMillis << "ms";
}

class DelayToNextTick : public testing::TestWithParam<DelayCase> {};

// Just after the next whole second, never zero, and the same before the epoch.
INSTANTIATE_TEST_SUITE_P(
    Moments, DelayToNextTick,
    testing::Values(DelayCase{1'000'000, milliseconds(1000) + SecondTicker::kSlack},
                    DelayCase{1'000'001, milliseconds(999) + SecondTicker::kSlack},
                    DelayCase{1'000'500, milliseconds(500) + SecondTicker::kSlack},
                    DelayCase{1'000'999, milliseconds(1) + SecondTicker::kSlack},
                    DelayCase{-1, milliseconds(1) + SecondTicker::kSlack},
                    DelayCase{-1'000, milliseconds(1000) + SecondTicker::kSlack}));

// At 1'000'001 ms, 999 ms are left in the second; at 1'000'000 a full 1000 ms. Moments before the
// epoch need rounding down: -1 lies 1 ms before second 0, while a truncating remainder would give
// 1001.
TEST_P(DelayToNextTick, AimsJustAfterTheNextWholeSecond) {
    const std::chrono::system_clock::time_point now{milliseconds(GetParam().epochMillis)};
    EXPECT_EQ(SecondTicker::delayToNextTick(now), GetParam().delay);
}

TEST(SecondTicker, KeepsTickingUntilStopped) {
    SecondTicker ticker;
    // A clock a hair before each whole second keeps the waits short.
    ticker.setClock(fixedClock(std::chrono::system_clock::time_point{milliseconds(4'999)}));
    QSignalSpy ticks(&ticker, &SecondTicker::ticked);
    ticker.start();
    ASSERT_TRUE(ticks.wait(2000));
    // A second tick shows that the ticker arms itself again after the first.
    ASSERT_TRUE(ticks.wait(2000));
    EXPECT_TRUE(ticker.isActive());

    ticker.stop();
    EXPECT_FALSE(ticker.isActive());
    const auto counted = ticks.size();
    // The wait gives a tick that was still pending at stop() time to show up, so it must run to
    // its timeout.
    EXPECT_FALSE(ticks.wait(200));
    EXPECT_EQ(ticks.size(), counted);
}

} // namespace
