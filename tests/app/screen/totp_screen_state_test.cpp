// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/totp_screen_state.h"
#include "tests/app/account_names.h"
#include "tests/app/no_secure_store.h"
#include "tests/app/screen/fixed_clock.h"

#include <QDateTime>
#include <QSignalSpy>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr auto kRfcSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

TEST(TotpScreenState, CountdownIsFullUntilTheFirstTick) {
    TotpScreenState state(noSecureStore());
    state.setClock(fixedClock(localTime(12, 15)));
    state.start();
    EXPECT_EQ(state.remainingSeconds(), 30);
}

// The expected value is 30 - second % 30, with milliseconds ignored: second 31 gives 30 - 1 = 29
// and second 59 gives 1. It runs from 30 down to 1 and never shows 0.
struct CountdownCase {
    int second;
    int millis;
    int remaining;
};

// Named by its UTC time within the minute, as "29s999ms", in the test's name.
void PrintTo(const CountdownCase& moment, std::ostream* out) {
    *out << moment.second << "s" << moment.millis << "ms";
}

class Countdown : public testing::TestWithParam<CountdownCase> {};

INSTANTIATE_TEST_SUITE_P(EpochSeconds, Countdown,
                         testing::Values(CountdownCase{0, 0, 30}, CountdownCase{0, 999, 30},
                                         CountdownCase{1, 0, 29}, CountdownCase{29, 0, 1},
                                         CountdownCase{29, 999, 1}, CountdownCase{30, 0, 30},
                                         CountdownCase{31, 0, 29}, CountdownCase{59, 0, 1},
                                         CountdownCase{59, 999, 1}));

TEST_P(Countdown, TickSetsTheSecondsLeftInTheWindow) {
    TotpScreenState state(noSecureStore());
    state.setClock(fixedClock(epochSeconds(1'773'479'400 + GetParam().second) +
                              std::chrono::milliseconds(GetParam().millis)));
    state.tick();
    EXPECT_EQ(state.remainingSeconds(), GetParam().remaining);
}

// The windows began before 1970 too: a moment before the epoch counts as the codes count it.
TEST(TotpScreenState, CountdownBeforeTheEpochFollowsTheSameWindows) {
    TotpScreenState state(noSecureStore());
    state.setClock(fixedClock(epochSeconds(-1)));
    state.tick();
    EXPECT_EQ(state.remainingSeconds(), 1);
    state.setClock(fixedClock(epochSeconds(-30) + std::chrono::milliseconds(500)));
    state.tick();
    EXPECT_EQ(state.remainingSeconds(), 30);
}

// Sets the process's local zone for one test, and puts the one it had back.
class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~LocalZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;
    LocalZone(LocalZone&&) = delete;
    LocalZone& operator=(LocalZone&&) = delete;

private:
    std::optional<std::string> old_;
};

// A zone 15 seconds off UTC (a custom TZ, or a zone's historical offset): the local clock
// shows :15 and :45 where the codes change. The bar must restart with the code, at UTC :00
// and :30, never at the local :15 or :45.
TEST(TotpScreenState, CountdownRestartsWithTheCodeInAZoneOffByFifteenSeconds) {
    const LocalZone zone("XXX-0:00:15");
    ASSERT_EQ(QDateTime::fromSecsSinceEpoch(60, Qt::LocalTime).time().second(), 15)
        << "the zone's offset did not take";
    TotpScreenState state(noSecureStore());
    state.accounts()->setAccounts({{"RFC", kRfcSecret}});
    const AccountListModel& model = *state.accounts();
    const auto at = [&](std::int64_t second) {
        state.setClock(fixedClock(epochSeconds(second)));
        state.tick();
        return std::pair{
            state.remainingSeconds(),
            model.data(model.index(0), AccountListModel::CodeRole).toString().toStdString()};
    };
    // UTC 00:00:59 (local :14): the window's last second, the first window's code.
    EXPECT_EQ(at(59), std::pair(1, std::string("287082")));
    // UTC 00:01:00 (local :15): a new window, a new code, a full bar.
    EXPECT_EQ(at(60), std::pair(30, std::string("359152")));
    // UTC 00:01:15 (local :30, where the local seconds would restart the bar): half-way.
    EXPECT_EQ(at(75), std::pair(15, std::string("359152")));
    // UTC 00:01:29 (local :44): the last second of that window.
    EXPECT_EQ(at(89), std::pair(1, std::string("359152")));
}

TEST(TotpScreenState, EveryTickTellsTheViewEvenWhenNothingMoved) {
    TotpScreenState state(noSecureStore());
    state.setClock(fixedClock(localTime(3, 10)));
    QSignalSpy countdown(&state, &TotpScreenState::remainingSecondsChanged);
    state.tick();
    state.tick();
    EXPECT_EQ(countdown.size(), 2);
}

TEST(TotpScreenState, TickRefreshesOnlyTheCodesOfEveryRow) {
    TotpScreenState state(noSecureStore());
    state.accounts()->setAccounts({{"A", kRfcSecret}, {"B", kRfcSecret}, {"C", ""}});
    QSignalSpy changed(state.accounts(), &AccountListModel::dataChanged);

    state.tick();

    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 2);
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{AccountListModel::CodeRole});
}

TEST(TotpScreenState, CountdownAndCodesReadTheSameClock) {
    TotpScreenState state(noSecureStore());
    state.accounts()->setAccounts({{"RFC", kRfcSecret}});
    state.setClock(fixedClock(epochSeconds(59)));
    state.tick();
    const AccountListModel& model = *state.accounts();
    EXPECT_EQ(state.remainingSeconds(), 1);
    EXPECT_EQ(model.data(model.index(0), AccountListModel::CodeRole).toString(), "287082");

    state.setClock(fixedClock(epochSeconds(60)));
    state.tick();
    EXPECT_EQ(state.remainingSeconds(), 30);
    EXPECT_EQ(model.data(model.index(0), AccountListModel::CodeRole).toString(), "359152");
}

TEST(TotpScreenState, DeleteRemovesTheAccountAtTheIndexNotAnEqualOne) {
    TotpScreenState state(noSecureStore());
    state.accounts()->setAccounts(
        {{"A", kRfcSecret}, {"B", "JBSWY3DP"}, {"C", kRfcSecret}, {"B", "JBSWY3DP"}});
    state.deleteAccount(3);
    EXPECT_EQ(namesOf(state.accounts()->accounts()), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(TotpScreenState, DeleteOutsideTheListChangesNothing) {
    TotpScreenState state(noSecureStore());
    state.accounts()->setAccounts({{"A", kRfcSecret}, {"B", kRfcSecret}});
    for (const int index : {-1, 2, 1000}) {
        state.deleteAccount(index);
    }
    EXPECT_EQ(namesOf(state.accounts()->accounts()), (std::vector<std::string>{"A", "B"}));
}

TEST(TotpScreenState, TheTickerRunsOnceTheScreenIsComplete) {
    TotpScreenState state(noSecureStore());
    // Just before a whole second, so the first tick comes at once.
    state.setClock(fixedClock(localTime(7, 44, 995)));
    QSignalSpy countdown(&state, &TotpScreenState::remainingSecondsChanged);
    state.start();
    ASSERT_TRUE(countdown.wait(2000));
    EXPECT_EQ(state.remainingSeconds(), 16);
}

} // namespace
