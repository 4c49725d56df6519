// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The stored list against the platform's real store, with a second handle on the same store
// standing in for another writer (another copy of the program, another program): whatever
// it writes between this program's read and its next write is read, kept, and built on.
// On Linux: the Secret Service of scripts/with-keyring. On Windows (under Wine): the
// data-protection file in a temporary folder.

#include "accounts/account_list.h"
#include "accounts/stored_list.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include "accounts/windows/windows_secure_store.h"
#include "tests/lib/windows/temporary_folder.h"
#endif

namespace {

using Accounts = std::vector<TotpAccount>;

const std::string kKey(kAccountsKey);
const TotpAccount kMail{"mail", "JBSWY3DPEHPK3PXP"};
const TotpAccount kBank{"bank", "GEZDGNBVGY3TQOJQ"};
const TotpAccount kGame{"game", "MFRGGZDFMZTWQ2LK"};

std::string encoded(const Accounts& list) {
    return std::string(encodeAccountList(list).view());
}

// Two handles on one real store.
class RealStores {
public:
#ifdef _WIN32
    std::unique_ptr<SecureStore> open() {
        return std::make_unique<WindowsSecureStore>(folder_.path());
    }

private:
    TemporaryFolder folder_;
#else
    static std::unique_ptr<SecureStore> open() {
        return makeSecureStore();
    }
#endif
};

std::optional<std::string> valueIn(SecureStore& store, const std::string& key) {
    const auto value = store.readValue(key);
    return value ? std::optional<std::string>(value->view()) : std::nullopt;
}

struct OutsideCase {
    const char* name;
    std::optional<Accounts> before; // stored when the program reads
    std::string outside;            // what the other writer stores next
    Accounts expected;              // stored after the program adds kGame
    std::optional<std::string> keptAside;
};

void PrintTo(const OutsideCase& row, std::ostream* out) {
    *out << row.name;
}

class StoredListOnTheRealStore : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(StoredListOnTheRealStore, AnotherWritersTextIsReadAndBuiltOnNeverOverwritten) {
    const OutsideCase& c = GetParam();
    RealStores stores;
    const auto program = stores.open();
    const auto other = stores.open();
    if (c.before) {
        other->writeValue(kKey, encoded(*c.before));
    }

    StoredList stored;
    const auto loaded = stored.read(*program);
    ASSERT_FALSE(loaded.failure) << loaded.failure->message;
    EXPECT_EQ(loaded.found, StoredList::Found::FirstList);
    EXPECT_EQ(loaded.list, c.before.value_or(Accounts{}));

    other->writeValue(kKey, c.outside);
    const std::vector<NumberedChange> changes = {{1, {ListChange::Kind::Add, kGame}}};
    const auto written = stored.write(*program, changes);
    ASSERT_FALSE(written.failure) << written.failure->message;
    EXPECT_EQ(written.found, StoredList::Found::ChangedOutside);
    EXPECT_EQ(written.list, c.expected);
    EXPECT_EQ(valueIn(*other, kKey), encoded(c.expected));
    EXPECT_EQ(valueIn(*other, kKey + ".unreadable"), c.keptAside);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredListOnTheRealStore,
    ::testing::Values(
        OutsideCase{"AnAccountAdded",
                    Accounts{kMail},
                    encoded({kMail, kBank}),
                    {kMail, kBank, kGame},
                    std::nullopt},
        OutsideCase{
            "TheFirstListStored", std::nullopt, encoded({kBank}), {kBank, kGame}, std::nullopt},
        OutsideCase{
            "ADamagedText", Accounts{kMail}, "[{\"name\":\"ma", {kMail, kGame}, "[{\"name\":\"ma"},
        OutsideCase{"ATextWithANul",
                    Accounts{kMail},
                    std::string(R"([{"name":"bank","secret":"GEZD"}])") + '\0' + "tail",
                    {kMail, kGame},
                    std::string(R"([{"name":"bank","secret":"GEZD"}])") + '\0' + "tail"}),
    [](const auto& tested) { return std::string(tested.param.name); });

#ifndef _WIN32
// A stored text one byte past the size limit, a valid list otherwise, is not read: the
// window starts from an empty list, and the first save keeps the text aside whole. (The
// Windows store's file has a limit of its own, tested with that store.)
TEST(StoredListOnTheRealStore, ATextPastTheSizeLimitIsKeptAsideWholeAndNotRead) {
    RealStores stores;
    const auto program = stores.open();
    const auto other = stores.open();
    // Built by hand: the program never writes a list this long.
    const std::string frame = encoded({{"", kBank.secret}});
    const std::string tooLong = R"([{"name":")" +
                                std::string(kMaxAccountListSize + 1 - frame.size(), 'n') +
                                R"(","secret":")" + std::string(kBank.secret.view()) + R"("}])";
    ASSERT_EQ(tooLong.size(), kMaxAccountListSize + 1);
    other->writeValue(kKey, tooLong);

    StoredList stored;
    const auto loaded = stored.read(*program);
    ASSERT_FALSE(loaded.failure) << loaded.failure->message;
    EXPECT_TRUE(loaded.list.empty());
    EXPECT_TRUE(loaded.keepingAsidePending);
    EXPECT_NE(loaded.unreadableReason.find("too large"), std::string::npos)
        << loaded.unreadableReason;

    const std::vector<NumberedChange> changes = {{1, {ListChange::Kind::Add, kGame}}};
    const auto written = stored.write(*program, changes);
    ASSERT_FALSE(written.failure) << written.failure->message;
    EXPECT_EQ(written.keptUnder, std::vector<std::string>{kKey + ".unreadable"});
    EXPECT_EQ(valueIn(*other, kKey), encoded({kGame}));
    EXPECT_TRUE(valueIn(*other, kKey + ".unreadable") == tooLong);
}
#endif

} // namespace
