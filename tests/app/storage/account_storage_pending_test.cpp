// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// Nothing lost while the store is not ready: a change that could not be written stays
// pending after any failure, and is written as soon as the store takes it (at exit, on the
// readiness watch's call, on a schedule, on the next press); a read that failed at start
// shows the stored list once it succeeds.

#include "account_storage_fixture.h"

namespace {

using namespace storage_test;

const Kind kEveryKind[] = {Kind::Locked,  Kind::NoKeyring, Kind::Busy,
                           Kind::Refused, Kind::NoService, Kind::Other};

std::string kindName(Kind kind) {
    switch (kind) {
    case Kind::NoService:
        return "NoService";
    case Kind::Locked:
        return "Locked";
    case Kind::NoKeyring:
        return "NoKeyring";
    case Kind::NotAllowed:
        return "NotAllowed";
    case Kind::Refused:
        return "Refused";
    case Kind::Busy:
        return "Busy";
    case Kind::Other:
        break;
    }
    return "Other";
}

class AfterAFailure : public AccountStorageTest, public ::testing::WithParamInterface<Kind> {};

// The window closed after a failed write, then the store took writes again: the change
// that waited is written on the way out, whatever the failure was.
TEST_P(AfterAFailure, AChangeThatWaitsIsWrittenAtExit) {
    loadAndWait();
    store->failWrites(GetParam());
    EXPECT_FALSE(saveAndWait(add(kGame)));
    store->failWrites(std::nullopt);
    finish();
    EXPECT_EQ(store->value(kKey), encoded({kGame}));
}

TEST_P(AfterAFailure, AChangeThatWaitsIsWrittenOnTheWatchsCall) {
    loadAndWait();
    store->failWrites(GetParam());
    const quint64 ticket = storage().record(add(kGame));
    waitUntil([&] { return !answers.empty(); });
    EXPECT_EQ(answers.back(), std::make_pair(ticket, false));
    EXPECT_EQ(storage().pendingChanges(), (std::vector<AccountStorage::PendingChange>{{"game"}}));

    store->failWrites(std::nullopt);
    store->announceReady();
    waitUntil([&] { return store->value(kKey) == encoded({kGame}); });
    waitUntil([&] { return answers.size() == 2; });
    EXPECT_EQ(answers.back(), std::make_pair(ticket, true)) << "stored: answered again";
    EXPECT_TRUE(storage().pendingChanges().empty());
    EXPECT_EQ(storage().problem(), "") << "the notice goes by itself";
}

TEST_P(AfterAFailure, AChangeThatWaitsIsWrittenWithTheNextChange) {
    loadAndWait();
    store->failWrites(GetParam());
    EXPECT_FALSE(saveAndWait(add(kGame)));
    store->failWrites(std::nullopt);
    EXPECT_TRUE(saveAndWait(add(kWork)));
    EXPECT_EQ(store->value(kKey), encoded({kGame, kWork}));
}

TEST_P(AfterAFailure, AChangeThatWaitsIsWrittenOnTryAgain) {
    loadAndWait();
    store->failWrites(GetParam());
    EXPECT_FALSE(saveAndWait(add(kGame)));
    store->failWrites(std::nullopt);
    storage().tryAgain();
    waitUntil([&] { return store->value(kKey) == encoded({kGame}); });
}

INSTANTIATE_TEST_SUITE_P(Kinds, AfterAFailure, ::testing::ValuesIn(kEveryKind),
                         [](const auto& info) { return kindName(info.param); });

// After a read that failed, the change waits too: the exit write reads first, then writes.
TEST_F(AccountStorageTest, AChangeMadeWhileTheListCouldNotBeReadIsWrittenAtExit) {
    store->set(kKey, encoded({kMail}));
    store->failReads(Kind::Locked);
    loadAndWait();
    EXPECT_FALSE(saveAndWait(add(kGame)));
    store->failReads(std::nullopt);
    finish();
    EXPECT_EQ(store->value(kKey), encoded({kMail, kGame}));
}

class MayPass : public AccountStorageTest, public ::testing::WithParamInterface<Kind> {};

// Nobody presses anything: the schedule alone writes what waits once the store takes it.
TEST_P(MayPass, AChangeThatWaitsIsWrittenOnTheScheduleWithoutAPress) {
    loadAndWait();
    storage().setRetryDelays(20ms, 80ms);
    store->failWrites(GetParam());
    EXPECT_FALSE(saveAndWait(add(kGame)));
    // A few tries on the schedule that fail again.
    const int readsBefore = store->reads(kKey);
    waitUntil([&] { return store->reads(kKey) >= readsBefore + 3; });
    EXPECT_FALSE(store->value(kKey));
    store->failWrites(std::nullopt);
    waitUntil([&] { return store->value(kKey) == encoded({kGame}); });
    waitUntil([&] { return storage().problem().isEmpty(); });
}

INSTANTIATE_TEST_SUITE_P(Kinds, MayPass,
                         ::testing::Values(Kind::Locked, Kind::NoKeyring, Kind::NotAllowed,
                                           Kind::Busy, Kind::Refused, Kind::NoService),
                         [](const auto& info) { return kindName(info.param); });

TEST_F(AccountStorageTest, TheScheduleDoublesItsWaitUpToTheLastAndStartsAgainAfterASuccess) {
    storage().setRetryDelays(RetrySchedule::kFirstWait, RetrySchedule::kLastWait);
    loadAndWait();
    store->failWrites(Kind::Locked);
    EXPECT_FALSE(saveAndWait(add(kGame)));
    std::vector<std::chrono::milliseconds> waits;
    for (int failure = 0; failure < 7; ++failure) {
        const auto wait = storage().scheduledRetry();
        ASSERT_TRUE(wait);
        waits.push_back(*wait);
        const int readsBefore = store->reads(kKey);
        storage().tryAgain();
        waitUntil([&] { return store->reads(kKey) > readsBefore && storage().scheduledRetry(); });
    }
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{1s, 2s, 4s, 8s, 16s, 30s, 30s}));
    EXPECT_EQ(log.messages().size(), 1U) << "a failure the retries repeat is said once";

    store->failWrites(std::nullopt);
    storage().tryAgain();
    waitUntil([&] { return store->value(kKey) == encoded({kGame}); });
    EXPECT_FALSE(storage().scheduledRetry()) << "nothing waits";
    store->failWrites(Kind::Locked);
    EXPECT_FALSE(saveAndWait(add(kWork)));
    EXPECT_EQ(storage().scheduledRetry(), 1s);
}

// A failure of no known kind may pass (a store that lost its session or restarted, a full
// disk) or never will: it is tried on the schedule a few times, then only on the user's
// next press or change, or when the store says it may be ready.
TEST_F(AccountStorageTest, AnyOtherFailureIsTriedAFewTimesOnTheScheduleThenWaitsForTheUser) {
    storage().setRetryDelays(RetrySchedule::kFirstWait, RetrySchedule::kLastWait);
    loadAndWait();
    store->failWrites(Kind::Other);
    EXPECT_FALSE(saveAndWait(add(kGame)));
    std::vector<std::chrono::milliseconds> waits;
    while (const auto wait = storage().scheduledRetry()) {
        ASSERT_LT(waits.size(), 10U) << "tried on the schedule for ever";
        waits.push_back(*wait);
        const int readsBefore = store->reads(kKey);
        storage().tryAgain();
        waitUntil([&] { return store->reads(kKey) > readsBefore && !storage().busy(); });
    }
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{1s, 2s, 4s, 8s, 16s}));

    const int readsBefore = store->reads(kKey);
    storage().tryAgain();
    waitUntil([&] { return store->reads(kKey) > readsBefore && !storage().busy(); });
    EXPECT_FALSE(storage().scheduledRetry()) << "a press still tries, once";

    store->failWrites(std::nullopt);
    storage().tryAgain();
    waitUntil([&] { return store->value(kKey) == encoded({kGame}); });
    store->failWrites(Kind::Other);
    EXPECT_FALSE(saveAndWait(add(kWork)));
    EXPECT_EQ(storage().scheduledRetry(), 1s) << "a success starts the tries again";
}

// Nobody presses anything: a failure of no known kind that passes at once is written on
// the schedule.
TEST_F(AccountStorageTest, AnyOtherFailureThatPassesIsWrittenOnTheScheduleWithoutAPress) {
    loadAndWait();
    storage().setRetryDelays(20ms, 80ms);
    store->failWrites(Kind::Other);
    EXPECT_FALSE(saveAndWait(add(kGame)));
    store->failWrites(std::nullopt);
    waitUntil([&] { return store->value(kKey) == encoded({kGame}); });
    waitUntil([&] { return storage().problem().isEmpty(); });
}

// A keyring locked at start: once it is unlocked, by anything, the stored list shows by
// itself, with the changes made meanwhile on top, and they are written over it.
TEST_F(AccountStorageTest, AReadThatFailedAtStartShowsTheStoredListOnceItSucceeds) {
    store->set(kKey, encoded({kMail, kBank}));
    store->failReads(Kind::Locked);
    loadAndWait();
    EXPECT_EQ(storage().state(), State::ReadFailed);
    EXPECT_TRUE(storage().canUnlock());
    EXPECT_EQ(storage().problem(),
              "The keyring is locked: the saved accounts show as soon as it is unlocked");

    store->failReads(std::nullopt);
    store->announceReady();
    waitUntil([&] { return !loads.empty(); });
    EXPECT_EQ(loads, (std::vector<Accounts>{{kMail, kBank}}));
    EXPECT_EQ(storage().state(), State::Loaded);
    EXPECT_EQ(storage().problem(), "");
    EXPECT_FALSE(storage().canUnlock());
    finish();
    EXPECT_TRUE(store->writes().empty()) << "a read writes nothing";
}

TEST_F(AccountStorageTest, AReadThatFailedAtStartIsTriedAgainOnTheSchedule) {
    store->set(kKey, encoded({kMail}));
    store->failReads(Kind::Locked);
    storage().setRetryDelays(20ms, 40ms);
    loadAndWait();
    EXPECT_EQ(storage().state(), State::ReadFailed);
    store->failReads(std::nullopt);
    waitUntil([&] { return !loads.empty(); });
    EXPECT_EQ(loads, std::vector<Accounts>{{kMail}});
}

TEST_F(AccountStorageTest, ChangesMadeWhileTheListWasLockedAreShownAndWrittenOnTopOfIt) {
    store->set(kKey, encoded({kMail, kBank}));
    store->failReads(Kind::Locked);
    loadAndWait();
    EXPECT_FALSE(saveAndWait(add(kGame)));
    EXPECT_EQ(storage().problem(),
              "Not saved yet: the keyring is locked. It will be saved, and the saved accounts "
              "shown, as soon as it is unlocked. 1 account waits");
    EXPECT_FALSE(saveAndWait(add(kWork)));
    EXPECT_TRUE(storage().canUnlock());

    store->failReads(std::nullopt);
    store->announceReady();
    waitUntil([&] { return store->value(kKey) == encoded({kMail, kBank, kGame, kWork}); });
    EXPECT_EQ(loads.back(), (Accounts{kMail, kBank, kGame, kWork}));
    waitUntil([&] { return storage().problem().isEmpty(); });
}

// The notice counts the accounts whose change waits, not the changes: an account deleted,
// put back and deleted again is one account waiting.
struct WaitingCase {
    const char* name;
    std::vector<ListChange> changes;
    const char* counted;
};

class TheNoticeCounts : public AccountStorageTest,
                        public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(TheNoticeCounts, TheAccountsWhoseChangeWaits) {
    store->set(kKey, encoded({kMail}));
    loadAndWait();
    store->failWrites(Kind::Locked);
    quint64 last = 0;
    for (const ListChange& change : GetParam().changes) {
        last = storage().record(change);
    }
    waitUntil([&] { return !answers.empty() && answers.back().first == last; });
    EXPECT_TRUE(storage().problem().endsWith(QString(". ") + GetParam().counted))
        << storage().problem().toStdString();
    EXPECT_EQ(storage().pendingChanges().size(), GetParam().changes.size())
        << "every change still waits";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TheNoticeCounts,
    ::testing::Values(
        WaitingCase{"OneAdded", {add(kGame)}, "1 account waits"},
        WaitingCase{"TwoAdded", {add(kGame), add(kWork)}, "2 accounts wait"},
        WaitingCase{
            "DeletedPutBackDeletedAndAddedAgain",
            {removal(kMail), {ListChange::Kind::Insert, kMail, 0}, removal(kMail), add(kMail)},
            "1 account waits"},
        WaitingCase{"AddedAndDeletedBesideAnotherAdded",
                    {add(kGame), add(kWork), removal(kGame)},
                    "2 accounts wait"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(AccountStorageTest, TheNoticeCountsAsTheChangesAreMade) {
    loadAndWait();
    store->failWrites(Kind::Locked);
    EXPECT_FALSE(saveAndWait(add(kGame)));
    EXPECT_TRUE(storage().problem().endsWith(". 1 account waits"))
        << storage().problem().toStdString();
    storage().record(add(kWork));
    storage().record(removal(kGame));
    EXPECT_TRUE(storage().problem().endsWith(". 2 accounts wait"))
        << storage().problem().toStdString();
    EXPECT_EQ(storage().pendingChanges(),
              (std::vector<AccountStorage::PendingChange>{{"game"}, {"work"}, {"game", true}}));
    EXPECT_EQ(storage().waitReason(), "The keyring is locked.");
}

TEST_F(AccountStorageTest, ARefusalNamesThePlaceThatRefusesAndLeavesTheDetailToTheLog) {
    loadAndWait();
    store->failWrites(Kind::Refused, std::nullopt,
                      R"(the folder C:\Users\me\QORU refuses writing (cannot create )"
                      R"(C:\Users\me\QORU\secure_store.dat.1-1.tmp: error 5: Access denied))");
    EXPECT_FALSE(saveAndWait(add(kGame)));
    EXPECT_EQ(storage().problem(),
              R"(Not saved yet: the folder C:\Users\me\QORU refuses writing. It will be saved )"
              R"(as soon as writing is allowed. 1 account waits)");
    EXPECT_TRUE(log.contains("error 5: Access denied"));
}

TEST_F(AccountStorageTest, ARefusalNamesThePlaceThatRefuses) {
    loadAndWait();
    store->failWrites(Kind::Refused);
    EXPECT_FALSE(saveAndWait(add(kGame)));
    // The store's message names the place; the fault store says "test: write refused".
    EXPECT_EQ(storage().problem(), "Not saved yet: test: write refused. It will be saved as "
                                   "soon as writing is allowed. 1 account waits");
    EXPECT_FALSE(storage().canUnlock());
    EXPECT_EQ(storage().waitReason(), "Test: write refused.");
}

TEST_F(AccountStorageTest, UnlockAsksTheStoreAndThenWritesWhatWaits) {
    store->set(kKey, encoded({kMail}));
    store->failReads(Kind::Locked);
    store->unlockOnRequest(true);
    loadAndWait();
    EXPECT_FALSE(saveAndWait(add(kGame)));
    storage().requestUnlock();
    waitUntil([&] { return store->value(kKey) == encoded({kMail, kGame}); });
    EXPECT_EQ(store->unlockRequests(), 1);
}

TEST_F(AccountStorageTest, TheWatchIsMadeOnceAndGoesBeforeTheStore) {
    loadAndWait();
    EXPECT_TRUE(saveAndWait(add(kGame)));
    finish();
    EXPECT_EQ(store->lifetimes(),
              (std::vector<std::string>{"watch made", "store made", "watch gone", "store gone"}));
}

TEST_F(AccountStorageTest, TheNamesOfWhatCouldNotBeWrittenAtExitAreLoggedNeverTheSecrets) {
    loadAndWait();
    store->failWrites(Kind::Locked);
    EXPECT_FALSE(saveAndWait(add(kGame)));
    EXPECT_FALSE(saveAndWait(add(kWork)));
    finish();
    EXPECT_TRUE(log.contains("Not saved, lost at exit: \"game\", \"work\""));
    // TearDown checks that no message holds a secret.
}

TEST_F(AccountStorageTest, TheNamesAreLoggedWhenTheStoreDoesNotAnswerAtExit) {
    storage_ = makeStorage(50ms);
    loadAndWait();
    store->failWrites(Kind::Locked);
    EXPECT_FALSE(saveAndWait(add(kGame)));
    store->closeGate();
    finish();
    EXPECT_TRUE(log.contains("Not saved, lost at exit: \"game\""));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
