// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// AccountStorage against a store the tests can slow down, break or fill with bad text.

#include "account_storage_fixture.h"

#include <QTimer>
#include <algorithm>
#include <cctype>
#include <thread>

namespace {

using namespace storage_test;

// A key that was never stored loads as an empty list, not as a failure: the state is Loaded and no
// problem is shown.
TEST_F(AccountStorageTest, FirstStartWithNothingStoredWritesNothing) {
    loadAndWait();
    EXPECT_EQ(storage().state(), State::Loaded);
    // The doubled braces mean that one list was delivered and that it is empty; single braces
    // would mean that no list was delivered.
    EXPECT_EQ(loads, std::vector<Accounts>{{}});
    EXPECT_EQ(storage().problem(), "");
    // The storage is closed before the writes are checked, so a write held back until exit would
    // be caught as well.
    finish();
    EXPECT_TRUE(store->writes().empty());
}

// One set of changes made before the stored list has arrived. An empty optional in stored means
// the key is never set. written is expected both on the screen and in the store.
struct MergeCase {
    const char* name;
    std::optional<Accounts> stored;
    std::vector<ListChange> changesDuringLoad;
    Accounts written;
};

// GoogleTest gives TEST_P its fixture and its parameter through one class, so the storage fixture
// is joined here with the interface that provides GetParam().
class SaveDuringLoad : public AccountStorageTest,
                       public ::testing::WithParamInterface<MergeCase> {};

// The gate holds the read back while the changes are recorded. Once it opens, the storage has to
// put them on top of the stored list, deliver the result to the screen once, write it once and
// answer each ticket.
TEST_P(SaveDuringLoad, StoredAccountsComeFirstThenTheAddedOnes) {
    const MergeCase& c = GetParam();
    if (c.stored) {
        store->set(kKey, encoded(*c.stored));
    }
    // The gate has to close before load() is called. Otherwise the read could finish before the
    // changes are recorded, and the case would test ordinary saves.
    store->closeGate();
    storage().load();
    std::vector<quint64> tickets;
    for (const ListChange& change : c.changesDuringLoad) {
        tickets.push_back(storage().record(change));
    }
    store->openGate();
    waitUntil([&] { return answers.size() == tickets.size(); });

    // The comparison covers the order as well as the results: tickets are answered in the order in
    // which record() gave them out, each with true.
    std::vector<std::pair<quint64, bool>> allSaved;
    allSaved.reserve(tickets.size());
    for (const quint64 ticket : tickets) {
        allSaved.emplace_back(ticket, true);
    }
    EXPECT_EQ(answers, allSaved);
    // The screen is shown the stored list with its own changes on top.
    EXPECT_EQ(loads, std::vector<Accounts>{c.written});
    finish();
    // The whole record of writes is compared, so several changes made during the load must end in
    // a single write. AddThenDeleteIt expects that write too, although its result equals the list
    // already stored.
    EXPECT_EQ(store->writes(), (std::vector<Write>{{kKey, encoded(c.written)}}));
}

// In TwoAdds, mail and bank are stored, game and work are added, and the result is mail, bank,
// game, work. ExactDuplicateKept adds mail to a list that already holds mail and expects it twice:
// merging does not remove equal entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDuringLoad,
    ::testing::Values(MergeCase{"TwoAdds",
                                Accounts{kMail, kBank},
                                {add(kGame), add(kWork)},
                                {kMail, kBank, kGame, kWork}},
                      MergeCase{"AddThenDeleteIt",
                                Accounts{kMail, kBank},
                                {add(kGame), removal(kGame)},
                                {kMail, kBank}},
                      MergeCase{"NothingStored", std::nullopt, {add(kGame)}, {kGame}},
                      MergeCase{
                          "ExactDuplicateKept", Accounts{kMail}, {add(kMail)}, {kMail, kMail}}),
    [](const auto& info) { return std::string(info.param.name); });

// text goes into the store as it stands, past the encoder. problemNamed is looked for as a part of
// the last log message.
struct UnreadableCase {
    const char* name;
    std::string text;
    const char* problemNamed; // what the console must name, lower case
};

class UnreadableList : public AccountStorageTest,
                       public ::testing::WithParamInterface<UnreadableCase> {};

// Loading only marks the list as unreadable; the store is not changed until there is something to
// save. The first save copies the old text to its own key and then writes the new list, and later
// saves write the list alone.
TEST_P(UnreadableList, IsKeptAsideUnchangedBeforeTheFirstSave) {
    const UnreadableCase& c = GetParam();
    store->set(kKey, c.text);
    loadAndWait();
    EXPECT_EQ(storage().state(), State::Unreadable);
    EXPECT_EQ(loads, std::vector<Accounts>{{}}) << "the screen must stay as it was";
    EXPECT_EQ(storage().problem(), kWillKeepAside);
    const auto messages = log.messages();
    ASSERT_FALSE(messages.empty());
    std::string last = messages.back();
    // The message is lowered so that the search does not depend on its capitals. The unsigned char
    // parameter matters: std::tolower is undefined for negative values, which a plain char can
    // hold.
    std::transform(last.begin(), last.end(), last.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    EXPECT_NE(last.find(c.problemNamed), std::string::npos) << last;

    EXPECT_TRUE(saveAndWait(add(kGame)));
    // The order in this list is part of the check. If the new list went first and the copy then
    // failed, the old text would be gone.
    EXPECT_EQ(store->writes(),
              (std::vector<Write>{{kUnreadableKey, c.text}, {kKey, encoded({kGame})}}));
    EXPECT_EQ(storage().problem(), kKeptAside);

    EXPECT_TRUE(saveAndWait(removal(kGame)));
    // The three writes are the copy, the list with game, and the list after game was removed.
    EXPECT_EQ(store->writes().size(), 3U) << "kept aside once only";
    // Removing the last account stores an empty JSON array; the key does not go back to having no
    // value.
    EXPECT_EQ(store->value(kKey), "[]");
    EXPECT_EQ(store->value(kUnreadableKey), c.text);
}

// The cases break the text at different depths: the JSON itself, the outer array, an element, and
// a field of an element. In ElementNotObject the first entry is well formed, yet the screen still
// gets an empty list: one bad element makes the whole list unreadable, and no part of it is shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableList,
    ::testing::Values(
        UnreadableCase{"NotJson", "JBSWY3DPEHPK3PXP", "json"},
        UnreadableCase{"Truncated", R"([{"name":"mail","secret":"JBSWY3DPEHPK3PXP")", "json"},
        UnreadableCase{"NotAnArray", R"({"name":"mail","secret":"JBSWY3DPEHPK3PXP"})", "array"},
        UnreadableCase{"ElementNotObject",
                       R"([{"name":"mail","secret":"GEZDGNBVGY3TQOJQ"},"JBSWY3DPEHPK3PXP"])",
                       "object"},
        UnreadableCase{"SecretNotString", R"([{"name":"mail","secret":["JBSWY3DPEHPK3PXP"]}])",
                       "secret"},
        UnreadableCase{"NameMissing", R"([{"secret":"JBSWY3DPEHPK3PXP"}])", "name"}),
    [](const auto& info) { return std::string(info.param.name); });

// A store whose content can never be read (the Windows file that no longer decrypts) is
// taken as an unreadable list: the first save has it moved aside, and the notice says where.
TEST_F(AccountStorageTest, AStoreThatCanNeverBeReadIsMovedAsideAndTheNoticeSaysWhere) {
    const std::string keptAs = R"(C:\Users\me\secure_store.dat.unreadable-20261216T113000Z)";
    store->set(kKey, encoded({kMail}));
    store->makeUnreadable(keptAs);
    loadAndWait();
    EXPECT_EQ(storage().state(), State::Unreadable);
    EXPECT_EQ(storage().problem(), kWillKeepAside);

    EXPECT_TRUE(saveAndWait(add(kGame)));
    // No copy is written under the unreadable key here, unlike for a list with bad text. The store
    // moves its own content aside, so the storage writes only the new list.
    EXPECT_EQ(store->writes(), (std::vector<Write>{{kKey, encoded({kGame})}}));
    EXPECT_EQ(storage().state(), State::Loaded);
    // The place in the notice is the one the store reports, added after the usual words.
    EXPECT_EQ(storage().problem(), kKeptAside + " as " + QString::fromStdString(keptAs));
    EXPECT_TRUE(log.contains(keptAs));
}

// before holds the copies already in the store when the unreadable text is found. An empty copyKey
// means that no new copy is expected, because the same text is already kept.
struct EarlierCopyCase {
    const char* name;
    std::vector<Write> before;
    std::optional<std::string> copyKey; // where this text is written, if anywhere
};

class EarlierCopies : public AccountStorageTest,
                      public ::testing::WithParamInterface<EarlierCopyCase> {};

// Values seeded with set() do not appear in writes(), so the expected list holds just what the
// storage wrote: the copy, if one is needed, and then the new list.
TEST_P(EarlierCopies, AreNeverOverwritten) {
    const EarlierCopyCase& c = GetParam();
    const std::string text = "not a list";
    for (const Write& earlier : c.before) {
        store->set(earlier.key, earlier.value);
    }
    store->set(kKey, text);
    loadAndWait();
    EXPECT_TRUE(saveAndWait(add(kGame)));

    std::vector<Write> expected;
    if (c.copyKey) {
        expected.push_back({*c.copyKey, text});
    }
    expected.push_back({kKey, encoded({kGame})});
    EXPECT_EQ(store->writes(), expected);
    for (const Write& earlier : c.before) {
        // An earlier copy with an empty value is left out of this check because its key counts as
        // free and receives the new text.
        if (!earlier.value.empty()) {
            EXPECT_EQ(store->value(earlier.key), earlier.value);
        }
    }
}

// The plain key is tried first, then the same key with .2, then .3; there is no .1. In
// SkipsEveryTakenKey the first two hold "older" and "old", so "not a list" goes to .3. A key that
// already holds the same text ends the search without a copy.
INSTANTIATE_TEST_SUITE_P(
    Cases, EarlierCopies,
    ::testing::Values(
        EarlierCopyCase{"None", {}, kUnreadableKey},
        EarlierCopyCase{"EmptyCountsAsNone", {{kUnreadableKey, ""}}, kUnreadableKey},
        EarlierCopyCase{"SameTextAlreadyKept", {{kUnreadableKey, "not a list"}}, std::nullopt},
        EarlierCopyCase{
            "OtherTextGoesToNextKey", {{kUnreadableKey, "older"}}, kUnreadableKey + ".2"},
        EarlierCopyCase{"SkipsEveryTakenKey",
                        {{kUnreadableKey, "older"}, {kUnreadableKey + ".2", "old"}},
                        kUnreadableKey + ".3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountStorageTest, FailingToKeepTheUnreadableTextAsideWritesNothingElse) {
    store->set(kKey, "not a list");
    // Only the key for the copy fails; a write to the list's own key would succeed. The empty
    // record of writes below therefore shows that the storage itself stops before it replaces the
    // only copy of the old text.
    store->failWrites(Kind::Locked, kUnreadableKey);
    loadAndWait();

    EXPECT_FALSE(saveAndWait(add(kGame)));
    EXPECT_TRUE(store->writes().empty());
    EXPECT_EQ(store->value(kKey), "not a list");
    EXPECT_EQ(storage().problem(), "Not saved yet: the keyring is locked. It will be saved as soon "
                                   "as it is unlocked. 1 account waits");
    EXPECT_TRUE(log.contains("keeping the unreadable list aside"));

    store->failWrites(std::nullopt);
    EXPECT_TRUE(saveAndWait(add(kWork)));
    // The next save starts again with the copy. The list that follows holds both game, which
    // waited from the failed save, and work.
    EXPECT_EQ(store->writes(), (std::vector<Write>{{kUnreadableKey, "not a list"},
                                                   {kKey, encoded({kGame, kWork})}}));
}

// The fault is a function rather than a Kind because one case fails the making of the store
// instead of a read.
struct ReadFailureCase {
    const char* name;
    std::function<void(FaultStoreControl&)> inject;
    QString problem;
};

class ReadFailure : public AccountStorageTest,
                    public ::testing::WithParamInterface<ReadFailureCase> {};

// A list that could not be read must not be replaced, since the storage does not know what is in
// it. Each save therefore repeats the read first, and writes only after that read has succeeded.
TEST_P(ReadFailure, WritesNothingAndRetriesTheLoadBeforeTheNextSave) {
    const ReadFailureCase& c = GetParam();
    store->set(kKey, encoded({kMail}));
    c.inject(*store);
    loadAndWait();
    EXPECT_EQ(storage().state(), State::ReadFailed);
    EXPECT_EQ(storage().problem(), c.problem);
    // A failed read delivers no list at all, whereas an unreadable list delivers an empty one.
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(log.contains("Loading the accounts failed"));

    // Whatever fault a case began with, it goes on from a locked store. StoreNotMadeYet sets no
    // read failure of its own, so without this line its first save would not be sure to fail.
    store->failReads(Kind::Locked);
    EXPECT_FALSE(saveAndWait(add(kGame)));
    EXPECT_TRUE(store->writes().empty());
    EXPECT_EQ(store->value(kKey), encoded({kMail}));

    store->failReads(std::nullopt);
    const int readsBefore = store->reads(kKey);
    EXPECT_TRUE(saveAndWait(add(kWork)));
    EXPECT_EQ(store->reads(kKey), readsBefore + 1) << "the load is tried again first";
    // The one successful read gives mail; game, left from the failed save, and work are put on top
    // before the list is delivered, so the screen never gets mail alone.
    EXPECT_EQ(loads, (std::vector<Accounts>{{kMail, kGame, kWork}}));
    EXPECT_EQ(store->writes(), (std::vector<Write>{{kKey, encoded({kMail, kGame, kWork})}}));
    EXPECT_EQ(storage().problem(), "");
}

// A store that could not be made is told to the user in the same words as a missing service. Other
// is the one case whose text does not promise that the accounts will show later.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFailure,
    ::testing::Values(
        ReadFailureCase{"NoService", [](FaultStoreControl& s) { s.failReads(Kind::NoService); },
                        "No secure store is running: the saved accounts show as soon as one is "
                        "running"},
        ReadFailureCase{"StoreNotMadeYet", [](FaultStoreControl& s) { s.failMaking(1); },
                        "No secure store is running: the saved accounts show as soon as one is "
                        "running"},
        ReadFailureCase{"Locked", [](FaultStoreControl& s) { s.failReads(Kind::Locked); },
                        "The keyring is locked: the saved accounts show as soon as it is "
                        "unlocked"},
        ReadFailureCase{"Other", [](FaultStoreControl& s) { s.failReads(Kind::Other); },
                        "The secure store failed: accounts can't be loaded or saved"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteFailureCase {
    const char* name;
    Kind kind;
    QString problem;
};

class WriteFailure : public AccountStorageTest,
                     public ::testing::WithParamInterface<WriteFailureCase> {};

// The load succeeds here and only the write fails. The change is answered with false but stays
// pending, so the next save writes game and work together.
TEST_P(WriteFailure, AnswersNotSavedAndTheNextSaveTriesAgain) {
    const WriteFailureCase& c = GetParam();
    loadAndWait();
    store->failWrites(c.kind);
    EXPECT_FALSE(saveAndWait(add(kGame)));
    EXPECT_EQ(storage().problem(), c.problem);
    EXPECT_TRUE(log.contains("Saving the accounts failed"));

    store->failWrites(std::nullopt);
    EXPECT_TRUE(saveAndWait(add(kWork)));
    EXPECT_EQ(store->value(kKey), encoded({kGame, kWork})) << "the unsaved change is kept";
    EXPECT_EQ(storage().problem(), "");
}

// The texts are compared whole, count included: each case adds one account, so each ends with "1
// account waits". In Refused the middle part is the message of the test store itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFailure,
    ::testing::Values(
        WriteFailureCase{"NoService", Kind::NoService,
                         "Not saved yet: no secure store is running. It will be saved as soon as "
                         "one is running. 1 account waits"},
        WriteFailureCase{"Locked", Kind::Locked,
                         "Not saved yet: the keyring is locked. It will be saved as soon as it is "
                         "unlocked. 1 account waits"},
        WriteFailureCase{"Busy", Kind::Busy,
                         "Not saved yet: another program is using the store file. It will be "
                         "saved as soon as it is free. 1 account waits"},
        WriteFailureCase{"Refused", Kind::Refused,
                         "Not saved yet: test: write refused. It will be saved as soon as writing "
                         "is allowed. 1 account waits"},
        WriteFailureCase{"Other", Kind::Other,
                         "Not saved yet: the secure store failed. It will be tried again with the "
                         "next change. 1 account waits"}),
    [](const auto& info) { return std::string(info.param.name); });

// A locked store, one with no keyring yet and one that has not allowed access, told in the
// words of the program that keeps it, with what the notice's Unlock does there.
struct KeeperWordsCase {
    const char* name;
    Kind kind;
    Keeper keeper;
    QString loadProblem; // the read failed at start
    QString waitReason;  // then an account was added: the close dialog's reason
};

class KeeperWords : public AccountStorageTest,
                    public ::testing::WithParamInterface<KeeperWordsCase> {};

TEST_P(KeeperWords, SayWhatToDoInTheKeepersWords) {
    const KeeperWordsCase& c = GetParam();
    store->setKeeper(c.keeper);
    store->failReads(c.kind);
    // Reads and writes fail in the same way, so the reason stays the same whichever of the two a
    // save tries first.
    store->failWrites(c.kind);
    loadAndWait();
    EXPECT_EQ(storage().problem(), c.loadProblem);
    EXPECT_TRUE(storage().canUnlock()) << "Unlock opens the keeper's own window";

    EXPECT_FALSE(saveAndWait(add(kGame)));
    EXPECT_EQ(storage().waitReason(), c.waitReason);
    // The same words, within the sentence (KeePassXC's name keeps its capital).
    const QString reason = c.waitReason.chopped(1).mid(1);
    // The reason is compared without its full stop and its first letter, because that letter may
    // be small inside the sentence. "The keyring is locked." becomes "he keyring is locked", which
    // is found in "Not saved yet: the keyring is locked. It will be saved".
    EXPECT_TRUE(storage().problem().startsWith(QStringLiteral("Not saved yet: ")) &&
                storage().problem().contains(reason + ". "))
        << storage().problem().toStdString();
    EXPECT_TRUE(storage().canUnlock());
}

// Each loadProblem is the waitReason without its full stop, then a colon and what the accounts
// wait for. A change to a keeper's words therefore has to be made in both strings of its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeeperWords,
    ::testing::Values(
        KeeperWordsCase{"GnomeKeyringLocked", Kind::Locked, Keeper::GnomeKeyring,
                        "The keyring is locked: the saved accounts show as soon as it is "
                        "unlocked",
                        "The keyring is locked."},
        KeeperWordsCase{"UnknownLocked", Kind::Locked, Keeper::Unknown,
                        "The keyring is locked: the saved accounts show as soon as it is "
                        "unlocked",
                        "The keyring is locked."},
        KeeperWordsCase{"KWalletLocked", Kind::Locked, Keeper::KWallet,
                        "The KDE wallet is closed: the saved accounts show as soon as it is "
                        "opened",
                        "The KDE wallet is closed."},
        KeeperWordsCase{"KeePassXCLocked", Kind::Locked, Keeper::KeePassXC,
                        "The KeePassXC database is locked: the saved accounts show as soon as it "
                        "is unlocked",
                        "The KeePassXC database is locked."},
        KeeperWordsCase{"GnomeKeyringNone", Kind::NoKeyring, Keeper::GnomeKeyring,
                        "There is no keyring yet; Unlock makes one: the saved accounts show as "
                        "soon as there is one",
                        "There is no keyring yet; Unlock makes one."},
        KeeperWordsCase{"KWalletNone", Kind::NoKeyring, Keeper::KWallet,
                        "There is no wallet yet; Unlock makes one in KDE Wallet: the saved "
                        "accounts show as soon as there is one",
                        "There is no wallet yet; Unlock makes one in KDE Wallet."},
        KeeperWordsCase{"KeePassXCNone", Kind::NoKeyring, Keeper::KeePassXC,
                        "No KeePassXC database is open; open yours in KeePassXC, or Unlock makes "
                        "a new one: the saved accounts show as soon as one is open",
                        "No KeePassXC database is open; open yours in KeePassXC, or Unlock makes "
                        "a new one."},
        KeeperWordsCase{"KeePassXCNotAllowed", Kind::NotAllowed, Keeper::KeePassXC,
                        "KeePassXC has not allowed this program access: the saved accounts show "
                        "as soon as it is allowed",
                        "KeePassXC has not allowed this program access."},
        KeeperWordsCase{"UnknownNotAllowed", Kind::NotAllowed, Keeper::Unknown,
                        "The keyring has not allowed this program access: the saved accounts "
                        "show as soon as it is allowed",
                        "The keyring has not allowed this program access."}),
    [](const auto& info) { return std::string(info.param.name); });

// The first save is held inside the store while two more are recorded behind it. This fixes how
// the saves are grouped: one write for the first, and one for the two that waited.
TEST_F(AccountStorageTest, ResultsArriveOnTheUiThreadInTheOrderAsked) {
    loadAndWait();
    store->closeGate();
    const quint64 first = storage().record(add(kMail));
    // Without this wait the storage might not have started on the first change when the others
    // arrive, and all three could end in a single write.
    waitUntil([this] { return store->callBlocked(); });
    const quint64 second = storage().record(add(kBank));
    const quint64 third = storage().record(add(kGame));
    store->openGate();
    waitUntil([&] { return answers.size() == 3; });

    EXPECT_EQ(answers, (std::vector<std::pair<quint64, bool>>{
                           {first, true}, {second, true}, {third, true}}));
    // The two saves that waited are answered by one write of the newest list.
    EXPECT_EQ(store->writes(), (std::vector<Write>{{kKey, encoded({kMail})},
                                                   {kKey, encoded({kMail, kBank, kGame})}}));
    const auto threads = store->callingThreads();
    ASSERT_EQ(threads.size(), 1U);
    // All calls to the store come from one thread, and it is not the thread that runs the test and
    // receives the answers.
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST_F(AccountStorageTest, HungStoreLeavesTheUiThreadRunningAndDoesNotHoldUpExit) {
    // The short limit lets finish() give up on the blocked store soon, so the test itself is not
    // held up.
    storage_ = makeStorage(50ms);
    store->closeGate();
    storage().load();
    // This blocks the test's own thread until the read is stuck in the store, which can only work
    // because the read runs on another thread.
    store->waitUntilCallBlocked();

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // The timer fires only while this thread's event loop runs. Reaching five ticks with the read
    // still stuck shows that neither load() nor record() blocks the thread.
    ticker.start(5ms);
    storage().record(add(kGame));
    waitUntil([&] { return ticks >= 5; });
    EXPECT_EQ(storage().state(), State::Loading);

    finish(); // returns although the store never answers
    EXPECT_TRUE(log.contains("did not answer before exit"));
    // The change was recorded behind a load that never ended, so there was no known list to put it
    // on and nothing was written.
    EXPECT_TRUE(store->writes().empty());
}

// Here the list is already loaded and the call that hangs is a write, not the read. The wait for
// callBlocked() makes sure the write is under way before the storage is closed.
TEST_F(AccountStorageTest, HungWriteAtExitDropsTheQueuedJobsAndSaysSo) {
    storage_ = makeStorage(50ms);
    loadAndWait();
    store->closeGate();
    storage().record(add(kGame));
    waitUntil([this] { return store->callBlocked(); });
    finish();
    EXPECT_TRUE(log.contains("did not answer before exit"));
}

// stored is raw text rather than a list of accounts, so that a case can begin with text that is
// not a list. loadedBeforeTheSaves decides which call the gate holds: the read, or the first
// write.
struct ExitCase {
    const char* name;
    std::optional<std::string> stored;
    bool loadedBeforeTheSaves;
    std::vector<ListChange> changes;
    std::vector<Write> storedAfterExit;
};

class SaveWaitingAtExit : public AccountStorageTest,
                          public ::testing::WithParamInterface<ExitCase> {};

// The storage is closed while a call is still stuck in the store, and the store begins to answer
// shortly afterwards. Closing has to wait for that call and then finish the work behind it, which
// may be a read, a copy and a write.
TEST_P(SaveWaitingAtExit, IsStillWrittenWhenTheStoreAnswersInTime) {
    const ExitCase& c = GetParam();
    if (c.stored) {
        store->set(kKey, *c.stored);
    }
    // A load that should be complete has to run before the gate closes, or it would never return.
    // In the other cases load() is called after the gate has closed, so the read is sure to be
    // stuck when the changes are recorded.
    if (c.loadedBeforeTheSaves) {
        loadAndWait();
    }
    store->closeGate();
    if (!c.loadedBeforeTheSaves) {
        storage().load();
    }
    for (const ListChange& change : c.changes) {
        storage().record(change);
    }
    // The gate has to be opened from another thread, because finish() keeps this one waiting for
    // the store.
    std::thread slowStore([this] {
        store->waitUntilCallBlocked();
        // The pause gives finish() time to start waiting. It has to stay shorter than the time the
        // fixture's storage waits at exit, or the change would be given up.
        std::this_thread::sleep_for(100ms);
        store->openGate();
    });
    finish(); // the window closed
    // A std::thread that is destroyed without being joined ends the whole program, so the join
    // comes before the checks.
    slowStore.join();
    // Only the final values are checked, not the number of writes: whether a second change gets
    // its own write depends on how far the first had come.
    for (const Write& expected : c.storedAfterExit) {
        EXPECT_EQ(store->value(expected.key), expected.value) << expected.key;
    }
}

// NewerSaveBehindAWrite expects game and work, so the newest list counts, not the one being
// written when the window closed. The last case shows that the unreadable text is still copied
// aside when all the work happens at exit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveWaitingAtExit,
    ::testing::Values(
        ExitCase{"WriteUnderWay", std::nullopt, true, {add(kGame)}, {{kKey, encoded({kGame})}}},
        ExitCase{"NewerSaveBehindAWrite",
                 std::nullopt,
                 true,
                 {add(kGame), add(kWork)},
                 {{kKey, encoded({kGame, kWork})}}},
        ExitCase{"SaveDuringASlowLoad",
                 encoded({kMail}),
                 false,
                 {add(kGame)},
                 {{kKey, encoded({kMail, kGame})}}},
        ExitCase{"SaveDuringASlowLoadOfAnUnreadableList",
                 "not a list",
                 false,
                 {add(kGame)},
                 {{kUnreadableKey, "not a list"}, {kKey, encoded({kGame})}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The program has its own main() because the Qt application object has to exist before a test
// runs: the timer and the waits need its event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
