// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The stored list changed by someone else between this window's load and its next save:
// another copy of the program, a keyring that moved, any other writer. Nothing of either
// side may be lost.

#include "account_storage_fixture.h"

#include <optional>

namespace {

using namespace storage_test;

struct OutsideCase {
    const char* name;
    Accounts stored;                    // what the window loads
    std::optional<std::string> outside; // what another writer stores next; none: erases it
    std::vector<ListChange> changes;    // what the window does then
    Accounts expected;                  // stored and shown afterwards
    std::optional<std::string> keptAside;
};

class OutsideChange : public AccountStorageTest,
                      public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(OutsideChange, IsReloadedAndTheWindowsChangesGoOnTop) {
    const OutsideCase& c = GetParam();
    store->set(kKey, encoded(c.stored));
    loadAndWait();
    if (c.outside) {
        store->set(kKey, *c.outside);
    } else {
        store->erase(kKey);
    }
    for (const ListChange& change : c.changes) {
        EXPECT_TRUE(saveAndWait(change));
    }

    EXPECT_EQ(store->value(kKey), encoded(c.expected));
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.back(), c.expected) << "the screen shows what is stored";
    EXPECT_EQ(store->value(kUnreadableKey), c.keptAside);
    EXPECT_EQ(storage().problem(), kChangedOutside);
    EXPECT_TRUE(log.contains("changed outside this window"));
}

INSTANTIATE_TEST_SUITE_P(Cases, OutsideChange,
                         ::testing::Values(OutsideCase{"OtherWriterAdded",
                                                       {kMail},
                                                       encoded({kMail, kBank}),
                                                       {add(kGame)},
                                                       {kMail, kBank, kGame},
                                                       std::nullopt},
                                           OutsideCase{"OtherWriterDeleted",
                                                       {kMail, kBank},
                                                       encoded({kBank}),
                                                       {add(kGame)},
                                                       {kBank, kGame},
                                                       std::nullopt},
                                           OutsideCase{"BothDeletedTheSameAccount",
                                                       {kMail, kBank},
                                                       encoded({kBank}),
                                                       {removal(kMail)},
                                                       {kBank},
                                                       std::nullopt},
                                           OutsideCase{"UndoLandsAtItsPlaceInTheNewList",
                                                       {kMail, kBank},
                                                       encoded({kMail, kWork, kBank}),
                                                       {{ListChange::Kind::Insert, kGame, 1}},
                                                       {kMail, kGame, kWork, kBank},
                                                       std::nullopt},
                                           OutsideCase{"OtherWriterLeftAnUnreadableText",
                                                       {kMail},
                                                       "not a list",
                                                       {add(kGame)},
                                                       {kMail, kGame},
                                                       "not a list"},
                                           OutsideCase{"OtherWriterRemovedTheList",
                                                       {kMail},
                                                       std::nullopt,
                                                       {add(kGame)},
                                                       {kGame},
                                                       std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two copies of the program over one store (no single-instance guard could stop them):
// each saves on top of the other's latest list.
TEST_F(AccountStorageTest, TwoWindowsOverOneStoreKeepEachOthersAccounts) {
    store->set(kKey, encoded({kMail}));
    loadAndWait();
    const auto other = makeStorage(StoreQueue::kDefaultExitWait);
    std::vector<Accounts> otherShown;
    QObject::connect(other.get(), &AccountStorage::listReplaced,
                     [&](const Accounts& list) { otherShown.push_back(list); });
    other->load();
    waitUntil([&] { return other->state() == State::Loaded; });

    EXPECT_TRUE(saveAndWait(add(kBank)));
    // Tickets are each storage's own: the other window's answer is told apart by its sender.
    bool otherAnswered = false;
    QObject::connect(other.get(), &AccountStorage::saveFinished,
                     [&](quint64 /*ticket*/, bool /*saved*/) { otherAnswered = true; });
    other->record(add(kGame));
    waitUntil([&] { return otherAnswered; });
    EXPECT_TRUE(saveAndWait(add(kWork)));

    EXPECT_EQ(store->value(kKey), encoded({kMail, kBank, kGame, kWork}));
    EXPECT_EQ(loads.back(), (Accounts{kMail, kBank, kGame, kWork}));
    ASSERT_FALSE(otherShown.empty());
    EXPECT_EQ(otherShown.back(), (Accounts{kMail, kBank, kGame}));
}

// Copies of the list in other keyrings: each different text is kept once, before the first
// write, and only the copy that was read is written.
TEST_F(AccountStorageTest, OtherCopiesAreKeptAsideOnceBeforeTheFirstWrite) {
    store->set(kKey, encoded({kMail}));
    store->setOtherCopies(kKey, {encoded({kBank}), "not a list"});
    loadAndWait();
    EXPECT_EQ(loads, std::vector<Accounts>{{kMail}});
    EXPECT_TRUE(store->writes().empty()) << "nothing is written before a change";

    EXPECT_TRUE(saveAndWait(add(kGame)));
    EXPECT_TRUE(saveAndWait(add(kWork)));
    EXPECT_EQ(store->writes(), (std::vector<Write>{{kUnreadableKey, encoded({kBank})},
                                                   {kUnreadableKey + ".2", "not a list"},
                                                   {kKey, encoded({kMail, kGame})},
                                                   {kKey, encoded({kMail, kGame, kWork})}}));
}

// A save that no outside change touched leaves the notice of an earlier reload in place
// until the user closes it.
TEST_F(AccountStorageTest, ReloadNoticeOutlivesTheNextQuietSave) {
    store->set(kKey, encoded({kMail}));
    loadAndWait();
    store->set(kKey, encoded({kBank}));
    EXPECT_TRUE(saveAndWait(add(kGame)));
    EXPECT_TRUE(saveAndWait(add(kWork)));
    EXPECT_EQ(storage().problem(), kChangedOutside);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
