// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// When the storage tries the store again on its own: what passes by itself for as long as
// it lasts, anything else a few times and then no more.

#include "app/storage/retry_schedule.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Kind = SecureStoreError::Kind;
using Wait = std::optional<std::chrono::milliseconds>;

// One step: a failure of this kind, or a success (none).
using Step = std::optional<Kind>;
const Step kSuccess = std::nullopt;

struct ScheduleCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<Wait> waits; // after each failure, in order
};

class RetryScheduleTest : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(RetryScheduleTest, GivesTheWaitAfterEachFailure) {
    RetrySchedule schedule;
    std::vector<Wait> waits;
    for (const Step& step : GetParam().steps) {
        if (step) {
            waits.push_back(schedule.afterFailure(*step));
        } else {
            schedule.afterSuccess();
        }
    }
    EXPECT_EQ(waits, GetParam().waits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RetryScheduleTest,
    ::testing::Values(ScheduleCase{"ALockedStoreIsTriedForAsLongAsItLasts",
                                   std::vector<Step>(8, Kind::Locked),
                                   {1s, 2s, 4s, 8s, 16s, 30s, 30s, 30s}},
                      ScheduleCase{"EveryKindThatMayPassIsTriedOnTheSameWaits",
                                   {Kind::NoService, Kind::Busy, Kind::Refused, Kind::Locked},
                                   {1s, 2s, 4s, 8s}},
                      ScheduleCase{"AnyOtherFailureIsTriedFiveTimesThenNoMore",
                                   std::vector<Step>(7, Kind::Other),
                                   {1s, 2s, 4s, 8s, 16s, std::nullopt, std::nullopt}},
                      ScheduleCase{
                          "ASuccessStartsTheWaitsAgain",
                          {Kind::Locked, Kind::Locked, Kind::Locked, kSuccess, Kind::Locked},
                          {1s, 2s, 4s, 1s}},
                      ScheduleCase{"ASuccessGivesAnyOtherFailureItsTriesAgain",
                                   {Kind::Other, Kind::Other, Kind::Other, Kind::Other, Kind::Other,
                                    Kind::Other, kSuccess, Kind::Other},
                                   {1s, 2s, 4s, 8s, 16s, std::nullopt, 1s}},
                      ScheduleCase{"AStoreThatLocksAfterItsOtherTriesIsTriedAgain",
                                   {Kind::Other, Kind::Other, Kind::Other, Kind::Other, Kind::Other,
                                    Kind::Other, Kind::Locked},
                                   {1s, 2s, 4s, 8s, 16s, std::nullopt, 30s}}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
