// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The code list screen over a stored list: what a start shows and what a delete writes.

#include "accounts/account_list.h"
#include "app/screen/display_name.h"
#include "app/screen/totp_screen_state.h"
#include "fault_store.h"
#include "message_log.h"
#include "tests/app/account_names.h"

#include <QTest>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Accounts = std::vector<TotpAccount>;
using Names = std::vector<std::string>;

const std::string kKey(kAccountsKey);

// The secrets are plain Base32 text, and the three differ, so a mixed-up row shows in a comparison
// of whole accounts.
const TotpAccount kMail{"mail", "JBSWY3DPEHPK3PXP"};
// The quotes, the backslash and the non-ASCII letter must survive being written to the store as
// JSON and read back; a plain name would not exercise the escaping.
const TotpAccount kBank{"bank \"main\" \\ Zürich", "GEZDGNBVGY3TQOJQ"};
const TotpAccount kGame{"game", "MFRGGZDFMZTWQ2LK"};

// Holds the store's control outside the screen, so a test can fill the store before a start, read
// what was written, and start a second screen over the same contents. Screens get their store only
// through the factory given in startScreen().
class ScreenStorageTest : public ::testing::Test {
protected:
    // A screen as the window makes it: created, then started by its screen, which loads.
    std::unique_ptr<TotpScreenState> startScreen() {
        // The factory captures the shared pointer by value, so the control lives as long as any
        // screen that may still make a store from it.
        auto screen = std::make_unique<TotpScreenState>(
            [control = store] { return makeFaultStore(control); });
        screen->start();
        return screen;
    }

    // qWaitFor runs the event loop while it polls, which lets queued answers reach the screen. The
    // 20 seconds are only an upper limit. A timeout is recorded as a failure but leaves just this
    // helper, so the calling test goes on.
    static void waitUntil(const std::function<bool()>& done) {
        ASSERT_TRUE(QTest::qWaitFor(done, 20000));
    }

    static void waitForRows(TotpScreenState& screen, int rows) {
        waitUntil([&] { return screen.accounts()->rowCount() == rows; });
    }

    // Makes a change and waits until its save has ended; true when it was written.
    static bool changeAndWait(TotpScreenState& screen, const std::function<int()>& change) {
        std::optional<bool> saved;
        int ticket = 0;
        // Connected before the change is made, so its answer can't be missed. The lambda refers to
        // the ticket, which is filled in below, and answers to other changes are passed over.
        const auto connection =
            QObject::connect(&screen, &TotpScreenState::saveFinished, [&](int answered, bool ok) {
                if (answered == ticket) {
                    saved = ok;
                }
            });
        ticket = change();
        EXPECT_NE(ticket, 0);
        waitUntil([&] { return saved.has_value(); });
        // The lambda refers to locals of this call, while the screen lives on and may answer later
        // changes; it must not stay connected.
        QObject::disconnect(connection);
        // A wait that timed out leaves no answer, which counts as not saved.
        return saved.value_or(false);
    }

    static bool deleteAndWait(TotpScreenState& screen, int index) {
        return changeAndWait(screen, [&] { return screen.deleteAccount(index); });
    }

    // NOLINTBEGIN(cppcoreguidelines-non-private-member-variables-in-classes): shared with the tests
    std::shared_ptr<FaultStoreControl> store = std::make_shared<FaultStoreControl>();
    MessageLog log;
    // NOLINTEND(cppcoreguidelines-non-private-member-variables-in-classes)
};

TEST_F(ScreenStorageTest, ARestartShowsTheStoredAccountsInOrderAfterADelete) {
    // The bank account is stored twice on purpose: deleting index 2 must take out only the game
    // between the two, and neither equal entry may be merged or dropped.
    store->set(kKey, encodeAccountList({kMail, kBank, kGame, kBank}));
    {
        const auto screen = startScreen();
        waitForRows(*screen, 4);
        EXPECT_EQ(screen->accounts()->accounts(), (Accounts{kMail, kBank, kGame, kBank}));

        ASSERT_TRUE(deleteAndWait(*screen, 2));
        EXPECT_EQ(store->value(kKey), encodeAccountList({kMail, kBank, kBank}));
    }
    // The first screen is destroyed by now, so what this one shows can only come from the store.
    const auto restarted = startScreen();
    waitForRows(*restarted, 3);
    EXPECT_EQ(restarted->accounts()->accounts(), (Accounts{kMail, kBank, kBank}));
}

TEST_F(ScreenStorageTest, DeletingTheOnlyAccountStoresAnEmptyList) {
    store->set(kKey, encodeAccountList({kMail}));
    {
        const auto screen = startScreen();
        waitForRows(*screen, 1);
        ASSERT_TRUE(deleteAndWait(*screen, 0));
    }
    // Compared with the literal text, since an empty list must be written as such rather than
    // leave the old text or no value.
    EXPECT_EQ(store->value(kKey), "[]");

    // The store queue keeps order: once an account added at the start is written, the
    // loaded list is on the screen, and it had nothing to add to that account.
    const auto restarted = startScreen();
    ASSERT_TRUE(changeAndWait(*restarted, [&] {
        return restarted->addAccount(QStringLiteral("game"), "MFRGGZDFMZTWQ2LK");
    }));
    EXPECT_EQ(restarted->accounts()->accounts(), Accounts{kGame});
    EXPECT_EQ(store->value(kKey), encodeAccountList({kGame}));
}

TEST_F(ScreenStorageTest, AFirstStartWithNothingStoredWritesNothing) {
    {
        const auto screen = startScreen();
        // Zero rows can't tell a finished load from one not yet begun, so the test waits for the
        // read itself.
        waitUntil([&] { return store->reads(kKey) == 1; });
        EXPECT_EQ(screen->accounts()->rowCount(), 0);
        EXPECT_EQ(screen->storageProblem(), "");
    }
    // The screen is gone, and with it every write it could have left behind.
    EXPECT_TRUE(store->writes().empty());
}

TEST_F(ScreenStorageTest, AnElementWithANonTextSecretLeavesTheScreenEmptyAndNamesTheField) {
    // The first element is valid, yet it must not be shown either: one bad element refuses the
    // whole list.
    store->set(kKey, R"([{"name":"mail","secret":"JBSWY3DPEHPK3PXP"},{"name":"bank","secret":7}])");
    const auto screen = startScreen();
    waitUntil([&] { return !screen->storageProblem().isEmpty(); });

    EXPECT_EQ(screen->accounts()->rowCount(), 0);
    EXPECT_TRUE(log.contains("\"secret\""));
    // The valid secret came in the same text, so a message quoting its input would leak it into
    // the log.
    for (const std::string& message : log.messages()) {
        EXPECT_EQ(message.find(kMail.secret), std::string::npos) << message;
    }
}

TEST_F(ScreenStorageTest, TheScreenSaysSoWhenNoStoreIsRunning) {
    store->failMaking(1000);
    const auto screen = startScreen();
    waitUntil([&] { return !screen->storageProblem().isEmpty(); });
    EXPECT_TRUE(screen->storageProblem().startsWith("No secure store is running"))
        << screen->storageProblem().toStdString();
}

TEST_F(ScreenStorageTest, AnAccountAddedWhileTheLoadIsUnderWayComesAfterTheStoredOnes) {
    store->set(kKey, encodeAccountList({kMail, kBank}));
    // Closed before the start, so that the account is added while the load is held up. It opens
    // only after the signal is connected.
    store->closeGate();
    const auto screen = startScreen();
    // The spaces around the name and the secret must be gone in the result, which is compared with
    // kGame.
    const int ticket = screen->addAccount(QStringLiteral(" game "), " MFRGGZDFMZTWQ2LK");
    std::optional<bool> saved;
    QObject::connect(screen.get(), &TotpScreenState::saveFinished, [&](int answered, bool ok) {
        if (answered == ticket) {
            saved = ok;
        }
    });
    store->openGate();
    waitUntil([&] { return saved.has_value(); });
    EXPECT_TRUE(saved.value_or(false));
    EXPECT_EQ(screen->accounts()->accounts(), (Accounts{kMail, kBank, kGame}));
    EXPECT_EQ(store->value(kKey), encodeAccountList({kMail, kBank, kGame}));
}

// Starts each test with mail, bank and game loaded at rows 0, 1 and 2, so the row numbers passed
// to a delete are valid.
class UndoDeleteTest : public ScreenStorageTest {
protected:
    void SetUp() override {
        store->set(kKey, encodeAccountList({kMail, kBank, kGame}));
        screen = startScreen();
        waitForRows(*screen, 3);
    }

    // NOLINTNEXTLINE(cppcoreguidelines-non-private-member-variables-in-classes)
    std::unique_ptr<TotpScreenState> screen;
};

TEST_F(UndoDeleteTest, UndoPutsTheAccountBackWhereItWasAndSavesIt) {
    ASSERT_TRUE(deleteAndWait(*screen, 1));
    EXPECT_TRUE(screen->canUndoDelete());
    EXPECT_EQ(screen->deletedName(), displayName(kBank.name));

    // The delete has already been answered, so the next answer belongs to the undo and the ticket
    // need not be compared.
    std::optional<bool> saved;
    QObject::connect(screen.get(), &TotpScreenState::saveFinished,
                     [&](int, bool ok) { saved = ok; });
    EXPECT_NE(screen->undoDelete(), 0);
    // Checked before the wait: the row is back at once, not only when the save has ended.
    EXPECT_EQ(screen->accounts()->accounts(), (Accounts{kMail, kBank, kGame}));
    EXPECT_FALSE(screen->canUndoDelete());
    waitUntil([&] { return saved.has_value(); });
    EXPECT_EQ(store->value(kKey), encodeAccountList({kMail, kBank, kGame}));
    // Nothing left to undo.
    EXPECT_EQ(screen->undoDelete(), 0);
}

TEST_F(UndoDeleteTest, ALaterDeleteReplacesWhatCanBeUndone) {
    ASSERT_TRUE(deleteAndWait(*screen, 0));
    // Rows have moved up: after mail is gone, row 1 is game. Undo then restores game behind bank,
    // and mail stays deleted.
    ASSERT_TRUE(deleteAndWait(*screen, 1));
    EXPECT_EQ(screen->deletedName(), displayName(kGame.name));
    screen->undoDelete();
    EXPECT_EQ(screen->accounts()->accounts(), (Accounts{kBank, kGame}));
}

TEST_F(UndoDeleteTest, UndoAfterTheListShrankPutsTheAccountAtTheEnd) {
    ASSERT_TRUE(deleteAndWait(*screen, 2));
    // Taken out through the list rather than deleteAccount(), so game remains the one to undo. Its
    // old index 2 is now past the single row left, and it goes to the end.
    screen->accounts()->removeAccount(0); // as if the list changed meanwhile
    screen->undoDelete();
    EXPECT_EQ(screen->accounts()->accounts(), (Accounts{kBank, kGame}));
}

TEST_F(UndoDeleteTest, WhenTheTimeRunsOutTheDeleteStays) {
    // Set before the delete, so that the short time applies to it.
    screen->setUndoTime(std::chrono::milliseconds(20));
    ASSERT_TRUE(deleteAndWait(*screen, 1));
    waitUntil([&] { return !screen->canUndoDelete(); });
    EXPECT_EQ(screen->undoDelete(), 0);
    EXPECT_EQ(screen->accounts()->accounts(), (Accounts{kMail, kGame}));
    EXPECT_EQ(store->value(kKey), encodeAccountList({kMail, kGame}));
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before the tests run, because their waits and the screen's signals need Qt's
    // event loop.
    const QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
