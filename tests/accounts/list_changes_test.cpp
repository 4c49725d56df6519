// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// Where the stored list and the window's changes meet: the list written and the list shown
// are both this one function's result.

#include "accounts/list_changes.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Accounts = std::vector<TotpAccount>;
using Kind = ListChange::Kind;

// These three differ in both name and secret, so a wrong pick or a wrong order in a result shows
// up when lists are compared.
const TotpAccount kMail{"mail", "JBSWY3DPEHPK3PXP"};
const TotpAccount kBank{"bank", "GEZDGNBVGY3TQOJQ"};
const TotpAccount kGame{"game", "MFRGGZDFMZTWQ2LK"};
// The same name as kMail, another secret: another account.
const TotpAccount kOtherMail{"mail", "ONSWG4TFOQ2DQMBZ"};

struct MeetCase {
    const char* name;
    Accounts stored;
    // Numbers start at 1 and rise in the order the changes were made. Only an Insert gives a third
    // value, the index it goes to.
    std::vector<NumberedChange> changes;
    // The highest change number the stored list already holds. With 1, change 1 is skipped and
    // change 2 still applies; with 0 nothing is skipped.
    std::uint64_t storedUpTo = 0;
    Accounts expected;
};

class ListWithChanges : public ::testing::TestWithParam<MeetCase> {};

TEST_P(ListWithChanges, AppliesWhatIsNotStoredYetInOrder) {
    const MeetCase& c = GetParam();
    // Whole vectors are compared, so order and repeated accounts count: kOtherMail before kMail is
    // not the same result as kMail before kOtherMail.
    EXPECT_EQ(listWithChanges(c.stored, c.changes, c.storedUpTo), c.expected);
}

// Each change acts on the list the one before it left. In the last row {mail, bank} becomes
// {bank}, then {mail, bank} by the insert at 0, then {bank}, then {bank, mail}, since an add goes
// to the end and not to the old place. An insert at 5 into a list of one lands at index 1, its
// end. The row's name becomes part of the test's name, so it must be unique here and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListWithChanges,
    ::testing::Values(MeetCase{"NothingWaits", {kMail, kBank}, {}, 0, {kMail, kBank}},
                      MeetCase{
                          "AnAddGoesLast", {kMail}, {{1, {Kind::Add, kGame}}}, 0, {kMail, kGame}},
                      MeetCase{"ARemovalTakesTheFirstEqualAccountOnly",
                               {kMail, kOtherMail, kMail},
                               {{1, {Kind::Remove, kMail}}},
                               0,
                               {kOtherMail, kMail}},
                      MeetCase{"ARemovalOfAnAccountNoLongerStoredChangesNothing",
                               {kBank},
                               {{1, {Kind::Remove, kMail}}},
                               0,
                               {kBank}},
                      MeetCase{"AnUndoPutsTheAccountBackWhereItWas",
                               {kMail, kBank, kGame},
                               {{1, {Kind::Remove, kBank}}, {2, {Kind::Insert, kBank, 1}}},
                               0,
                               {kMail, kBank, kGame}},
                      MeetCase{"AnUndoPastTheEndOfAShorterListGoesLast",
                               {kMail},
                               {{1, {Kind::Insert, kBank, 5}}},
                               0,
                               {kMail, kBank}},
                      MeetCase{"ChangesAlreadyStoredAreSkipped",
                               {kMail, kGame},
                               {{1, {Kind::Add, kGame}}, {2, {Kind::Add, kBank}}},
                               1,
                               {kMail, kGame, kBank}},
                      MeetCase{"EveryChangeStoredLeavesTheStoredList",
                               {kMail, kGame},
                               {{1, {Kind::Add, kGame}}},
                               1,
                               {kMail, kGame}},
                      MeetCase{"DeleteUndoDeleteAndAddOfOneAccountEndsWithItLast",
                               {kMail, kBank},
                               {{1, {Kind::Remove, kMail}},
                                {2, {Kind::Insert, kMail, 0}},
                                {3, {Kind::Remove, kMail}},
                                {4, {Kind::Add, kMail}}},
                               0,
                               {kBank, kMail}}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
