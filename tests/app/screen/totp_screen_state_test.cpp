// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/totp_screen_state.h"
#include "tests/app/account_names.h"
#include "tests/app/no_secure_store.h"
#include "tests/app/screen/fixed_clock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr auto kRfcSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

class NoSecureStore : public testing::Environment {
public:
    void SetUp() override { useNoSecureStoreInScreens(); }
};
// gtest owns and deletes the environment.
// NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
const testing::Environment* const kNoSecureStore =
    testing::AddGlobalTestEnvironment(new NoSecureStore);

TEST(TotpScreenState, CountdownIsFullUntilTheFirstTick) {
    TotpScreenState state;
    state.setClock(fixedClock(localTime(12, 15)));
    state.componentComplete();
    EXPECT_EQ(state.remainingSeconds(), 30);
}

struct CountdownCase {
    int second;
    int millis;
    int remaining;
};

// Named by its local time within the minute, as "29s999ms", in the test's name.
void PrintTo(const CountdownCase& moment, std::ostream* out) {
    *out << moment.second << "s" << moment.millis << "ms";
}

class Countdown : public testing::TestWithParam<CountdownCase> {};

INSTANTIATE_TEST_SUITE_P(LocalSeconds, Countdown,
                         testing::Values(CountdownCase{0, 0, 30}, CountdownCase{0, 999, 30},
                                         CountdownCase{1, 0, 29}, CountdownCase{29, 0, 1},
                                         CountdownCase{29, 999, 1}, CountdownCase{30, 0, 30},
                                         CountdownCase{31, 0, 29}, CountdownCase{59, 0, 1},
                                         CountdownCase{59, 999, 1}));

TEST_P(Countdown, TickSetsTheSecondsLeftInTheWindow) {
    TotpScreenState state;
    state.setClock(fixedClock(localTime(41, GetParam().second, GetParam().millis)));
    state.tick();
    EXPECT_EQ(state.remainingSeconds(), GetParam().remaining);
}

TEST(TotpScreenState, EveryTickTellsTheViewEvenWhenNothingMoved) {
    TotpScreenState state;
    state.setClock(fixedClock(localTime(3, 10)));
    QSignalSpy countdown(&state, &TotpScreenState::remainingSecondsChanged);
    state.tick();
    state.tick();
    EXPECT_EQ(countdown.size(), 2);
}

TEST(TotpScreenState, TickRefreshesOnlyTheCodesOfEveryRow) {
    TotpScreenState state;
    state.accounts()->setAccounts({{"A", kRfcSecret}, {"B", kRfcSecret}, {"C", ""}});
    QSignalSpy changed(state.accounts(), &AccountListModel::dataChanged);

    state.tick();

    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 2);
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{AccountListModel::CodeRole});
}

TEST(TotpScreenState, CountdownAndCodesReadTheSameClock) {
    TotpScreenState state;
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
    TotpScreenState state;
    state.accounts()->setAccounts(
        {{"A", kRfcSecret}, {"B", "JBSWY3DP"}, {"C", kRfcSecret}, {"B", "JBSWY3DP"}});
    state.deleteAccount(3);
    EXPECT_EQ(namesOf(state.accounts()->accounts()), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(TotpScreenState, DeleteOutsideTheListChangesNothing) {
    TotpScreenState state;
    state.accounts()->setAccounts({{"A", kRfcSecret}, {"B", kRfcSecret}});
    for (const int index : {-1, 2, 1000}) {
        state.deleteAccount(index);
    }
    EXPECT_EQ(namesOf(state.accounts()->accounts()), (std::vector<std::string>{"A", "B"}));
}

TEST(TotpScreenState, TheTickerRunsOnceTheScreenIsComplete) {
    TotpScreenState state;
    // Just before a whole second, so the first tick comes at once.
    state.setClock(fixedClock(localTime(7, 44, 995)));
    QSignalSpy countdown(&state, &TotpScreenState::remainingSecondsChanged);
    state.componentComplete();
    ASSERT_TRUE(countdown.wait(2000));
    EXPECT_EQ(state.remainingSeconds(), 16);
}

} // namespace
