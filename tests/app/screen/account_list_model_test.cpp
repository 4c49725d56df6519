// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/account_list_model.h"
#include "tests/app/account_names.h"
#include "tests/app/screen/fixed_clock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

// ASCII "12345678901234567890", the key of the RFC 6238 test vectors.
constexpr auto kRfcSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

// Every account gets the same secret, so at one moment all rows show the same code and only the
// name tells them apart. Tests that add or remove rows therefore compare names, in list order.
std::vector<TotpAccount> accountsNamed(std::initializer_list<const char*> names) {
    std::vector<TotpAccount> accounts;
    for (const char* name : names) {
        accounts.push_back({name, kRfcSecret});
    }
    return accounts;
}

// Goes through index() and data() as a view does. A row outside the list yields an invalid index,
// whose value reads here as an empty string, so a wrong row shows up as a failed comparison and
// not as a crash.
QString codeAt(const AccountListModel& model, int row) {
    return model.data(model.index(row), AccountListModel::CodeRole).toString();
}

// The code is kept as text because a leading zero counts: as a number, "005924" would shrink to
// 5924.
struct CodeCase {
    std::int64_t seconds;
    const char* code;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CodeCase. Without it a failure would print the raw bytes of the struct, pointer included.
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.seconds << "s -> " << c.code;
}

class CodeAtMoment : public testing::TestWithParam<CodeCase> {};

// RFC 6238, Appendix B (SHA-1), last six digits.
INSTANTIATE_TEST_SUITE_P(Rfc6238, CodeAtMoment,
                         testing::Values(CodeCase{59, "287082"}, CodeCase{1111111109, "081804"},
                                         CodeCase{1111111111, "050471"},
                                         CodeCase{1234567890, "005924"},
                                         CodeCase{2000000000, "279037"}));

// The codes change every 30 seconds, counted from the epoch. The moments 1111111109 and 1111111111
// are two seconds apart but lie on either side of the boundary at 1111111110 (37037037 times 30),
// so they fall in windows 37037036 and 37037037 and expect different codes.
TEST_P(CodeAtMoment, CodeRoleIsTheCodeOfTheClocksMoment) {
    AccountListModel model;
    model.setClock(fixedClock(epochSeconds(GetParam().seconds)));
    model.setAccounts(accountsNamed({"RFC"}));
    EXPECT_EQ(codeAt(model, 0), QString::fromLatin1(GetParam().code));
}

TEST(AccountListModel, CodeIsReadFromTheClockOnEveryRead) {
    auto now = epochSeconds(59);
    AccountListModel model;
    // The clock captures `now` by reference, so assigning to `now` moves the model's time with no
    // further call to the model. `now` is declared before the model and so outlives the clock that
    // refers to it.
    model.setClock([&now] { return now; });
    model.setAccounts(accountsNamed({"RFC"}));
    EXPECT_EQ(codeAt(model, 0), QStringLiteral("287082"));
    // Second 59 is the last of window 1 and second 60 the first of window 2. No refreshCodes()
    // comes between the reads, so a code remembered from setAccounts() or from the first read
    // would fail here.
    now = epochSeconds(60);
    EXPECT_EQ(codeAt(model, 0), QStringLiteral("359152"));
}

// No clock is set, so the digits themselves can't be predicted and only their form is checked.
// regex_match has to match the whole string, so five or seven digits fail as well.
TEST(AccountListModel, UnusableSecretsStillGiveSixDigits) {
    AccountListModel model;
    model.setAccounts({{"empty", ""}, {"symbols", "!!! 0189 ---"}, {"non-ASCII", "ÄÖÜ ключ"}});
    const std::regex sixDigits("[0-9]{6}");
    for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_TRUE(std::regex_match(codeAt(model, row).toStdString(), sixDigits)) << row;
    }
}

// The dialog's line under the code of a card whose secret gives no code a service accepts;
// nothing under a good one, nor under one merely short, which may be the service's own.
TEST(AccountListModel, WarningRoleSaysWhyASecretGivesNoAcceptedCode) {
    AccountListModel model;
    model.setAccounts({{"good", kRfcSecret},
                       {"zero for O", "JBSWY3DPEHPK3PX0"},
                       {"empty", ""},
                       {"spaces only", "   "},
                       {"short", "JBSWY3DP"}});
    const auto warningAt = [&model](int row) {
        return model.data(model.index(row), AccountListModel::WarningRole).toString();
    };
    // An invalid QVariant and an empty text both read as an empty QString, so this accepts either
    // as "no warning".
    EXPECT_EQ(warningAt(0), QString());
    EXPECT_EQ(warningAt(1), QStringLiteral("Not Base32: only letters A–Z and digits 2–7"));
    EXPECT_EQ(warningAt(2), QStringLiteral("No secret yet"));
    // A secret of nothing but spaces is reported as missing, like the empty one in row 2, and not
    // as bad Base32.
    EXPECT_EQ(warningAt(3), QStringLiteral("No secret yet"));
    EXPECT_EQ(warningAt(4), QString());
}

// The name has to survive the way from UTF-8 to QString unescaped. The key symbol lies outside the
// basic plane, so it takes four bytes in one and a surrogate pair in the other.
TEST(AccountListModel, NamesKeepTheirCharacters) {
    AccountListModel model;
    model.setAccounts({{"Bank \"main\" \\ ÄÖÜ 🔑", kRfcSecret}});
    EXPECT_EQ(model.data(model.index(0), AccountListModel::NameRole).toString(),
              QStringLiteral("Bank \"main\" \\ ÄÖÜ 🔑"));
}

TEST(AccountListModel, TheSecretIsNeverHandedOut) {
    const QString secret = QString::fromLatin1(kRfcSecret);
    AccountListModel model;
    model.setAccounts(accountsNamed({"RFC"}));

    // The exact count makes a newly added role fail here, so that whoever adds one has to decide
    // what it may reveal.
    EXPECT_EQ(model.roleNames().keys().size(), 3);
    EXPECT_EQ(model.roleNames().value(AccountListModel::NameRole), "name");
    EXPECT_EQ(model.roleNames().value(AccountListModel::CodeRole), "code");
    EXPECT_EQ(model.roleNames().value(AccountListModel::WarningRole), "warning");
    // Not through any role, Qt's own ones included.
    for (int role = 0; role < Qt::UserRole + 64; ++role) {
        EXPECT_FALSE(model.data(model.index(0), role).toString().contains(secret)) << role;
    }
    // Nor through a property.
    const QMetaObject* meta = model.metaObject();
    // Starts at property 0, so properties inherited from the Qt base classes are read too, not
    // just the model's own.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        EXPECT_FALSE(meta->property(i).read(&model).toString().contains(secret))
            << meta->property(i).name();
    }
}

TEST(AccountListModel, IndexesOutsideTheListGiveNothing) {
    AccountListModel model;
    model.setAccounts(accountsNamed({"A"}));
    // With one account, row 1 is the first one past the end.
    EXPECT_FALSE(model.data(model.index(1), AccountListModel::CodeRole).isValid());
    EXPECT_FALSE(model.data(QModelIndex(), AccountListModel::NameRole).isValid());
    // The list is flat: a row has no children. A model that ignored the parent and returned its
    // full count would look endlessly nested to a tree view.
    EXPECT_EQ(model.rowCount(model.index(0)), 0);
}

TEST(AccountListModel, AppendAddsAtTheEndAndTellsTheViews) {
    AccountListModel model;
    model.setAccounts(accountsNamed({"A", "B"}));
    // Created after setAccounts(), so it records the signals of the append alone.
    QSignalSpy inserted(&model, &AccountListModel::rowsInserted);

    model.appendAccount({"B", kRfcSecret}); // duplicates are kept

    EXPECT_EQ(namesOf(model.accounts()), (std::vector<std::string>{"A", "B", "B"}));
    // ASSERT and not EXPECT, because the next lines index into the first recorded signal.
    ASSERT_EQ(inserted.size(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row. A and B hold rows 0 and 1,
    // so both are 2.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 2);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 2);
}

// `left` lists the names that remain, in order; for a row outside the list it is all four.
struct RemoveCase {
    int row;
    std::vector<std::string> left;
};

void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << "row " << c.row;
}

class RemoveAccount : public testing::TestWithParam<RemoveCase> {};

// First, middle and last row, then the nearest row outside each end.
INSTANTIATE_TEST_SUITE_P(Rows, RemoveAccount,
                         testing::Values(RemoveCase{0, {"B", "C", "D"}},
                                         RemoveCase{1, {"A", "C", "D"}},
                                         RemoveCase{3, {"A", "B", "C"}},
                                         RemoveCase{-1, {"A", "B", "C", "D"}},
                                         RemoveCase{4, {"A", "B", "C", "D"}}));

TEST_P(RemoveAccount, RemovesExactlyThatRowAndTheRestMoveUp) {
    AccountListModel model;
    model.setAccounts(accountsNamed({"A", "B", "C", "D"}));
    QSignalSpy removed(&model, &AccountListModel::rowsRemoved);

    // The 4 is the number of names set above and has to change with them.
    const bool inList = GetParam().row >= 0 && GetParam().row < 4;
    EXPECT_EQ(model.removeAccount(GetParam().row), inList);

    EXPECT_EQ(namesOf(model.accounts()), GetParam().left);
    // A refused removal must stay silent too: views told of a removal that did not happen would
    // lose step with the model.
    ASSERT_EQ(removed.size(), inList ? 1 : 0);
    if (inList) {
        EXPECT_EQ(removed.at(0).at(1).toInt(), GetParam().row);
        EXPECT_EQ(removed.at(0).at(2).toInt(), GetParam().row);
    }
}

// dataChanged names a first and a last row, and an empty list has neither.
TEST(AccountListModel, RefreshOfAnEmptyListSaysNothing) {
    AccountListModel model;
    QSignalSpy changed(&model, &AccountListModel::dataChanged);
    model.refreshCodes();
    EXPECT_EQ(changed.size(), 0);
}

} // namespace
