// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// AccountStorage on the real Secret Service. Each test runs in its own throwaway keyring
// (scripts/with-keyring), so every test starts with nothing stored.

#include "accounts/account_list.h"
#include "app/storage/account_storage.h"
#include "keyring_control.h"
#include "message_log.h"

#include <QCoreApplication>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using State = AccountStorage::State;
using Accounts = std::vector<TotpAccount>;

const std::string kKey(kAccountsKey);

std::optional<std::string> storedValue(const std::string& key) {
    const auto value = makeSecureStore()->readValue(key);
    return value ? std::optional<std::string>(value->view()) : std::nullopt;
}

ListChange add(const TotpAccount& account) {
    return {ListChange::Kind::Add, account};
}

// What the window says of the session's service locked at start, in that program's words.
QString lockedAtStartText() {
    const std::string service = keyring_control::serviceName();
    if (service == "kwallet") {
        return "The KDE wallet is closed: the saved accounts show as soon as it is opened";
    }
    if (service == "keepassxc") {
        return "The KeePassXC database is locked: the saved accounts show as soon as it is "
               "unlocked";
    }
    return "The keyring is locked: the saved accounts show as soon as it is unlocked";
}

// One run of the program's storage: load, then the saves asked, then exit.
class Session {
public:
    Session() {
        QObject::connect(&storage_, &AccountStorage::listReplaced,
                         [this](const Accounts& stored) { loaded_ = stored; });
        QObject::connect(&storage_, &AccountStorage::saveFinished,
                         [this](quint64 ticket, bool saved) {
                             if (ticket == lastTicket_) {
                                 lastSaved_ = saved;
                             }
                         });
        storage_.load();
        EXPECT_TRUE(QTest::qWaitFor([this] { return storage_.state() != State::Loading; }, 30000));
    }

    [[nodiscard]] const std::optional<Accounts>& loaded() const { return loaded_; }
    AccountStorage& storage() { return storage_; }

    // Makes the changes one after another; whether the last was saved.
    bool save(const std::vector<ListChange>& changes) {
        lastSaved_.reset();
        for (const ListChange& change : changes) {
            lastTicket_ = storage_.record(change);
        }
        EXPECT_TRUE(QTest::qWaitFor([this] { return lastSaved_.has_value(); }, 30000));
        return lastSaved_.value_or(false);
    }

private:
    AccountStorage storage_;
    std::optional<Accounts> loaded_;
    quint64 lastTicket_ = 0;
    std::optional<bool> lastSaved_;
};

TEST(RealKeyring, FirstStartWritesNothing) {
    {
        Session first;
        EXPECT_EQ(first.loaded(), Accounts{});
    }
    EXPECT_EQ(storedValue(kKey), std::nullopt);
}

TEST(RealKeyring, AccountsSurviveARestartExactly) {
    const Accounts accounts = {
        {"mail", "JBSWY3DPEHPK3PXP"},
        {"bank", "GEZDGNBVGY3TQOJQ"},
        {"mail", "JBSWY3DPEHPK3PXP"}, // exact duplicate, kept in place
        {R"(say "hi" \ back\slash)", R"(GEZD"GNBV\GY3T)"},
        {"Zürich Bank – 東京 🔑", "MFRG GZDF"},
        {"", ""},
    };
    {
        Session first;
        std::vector<ListChange> adds;
        for (const TotpAccount& account : accounts) {
            adds.push_back(add(account));
        }
        EXPECT_TRUE(first.save(adds));
    }
    Session second;
    EXPECT_EQ(second.loaded(), accounts);
}

TEST(RealKeyring, DeletingTheOnlyAccountStoresAnEmptyList) {
    {
        Session first;
        const TotpAccount mail{"mail", "JBSWY3DPEHPK3PXP"};
        EXPECT_TRUE(first.save({add(mail)}));
        EXPECT_TRUE(first.save({{ListChange::Kind::Remove, mail}}));
    }
    EXPECT_EQ(storedValue(kKey), "[]");
    Session second;
    EXPECT_EQ(second.loaded(), Accounts{});
}

TEST(RealKeyring, SecretThatIsNotTextLeavesTheListEmptyAndIsKeptAside) {
    const std::string stored = R"([{"name":"mail","secret":736251}])";
    makeSecureStore()->writeValue(kKey, stored);
    MessageLog log;
    Session session;
    EXPECT_EQ(session.loaded(), Accounts{});
    EXPECT_EQ(session.storage().state(), State::Unreadable);
    EXPECT_TRUE(log.contains("\"secret\""));
    EXPECT_FALSE(log.contains("736251"));

    EXPECT_TRUE(session.save({add({"bank", "GEZDGNBVGY3TQOJQ"})}));
    EXPECT_EQ(storedValue("totp_accounts.unreadable"), stored);
    EXPECT_EQ(storedValue(kKey), R"([{"name":"bank","secret":"GEZDGNBVGY3TQOJQ"}])");
}

// The keyring daemon started without unlocking the login keyring (autologin, a keyring
// password other than the login one, a daemon restarted): the stored list is there but
// unreadable. The program must say so and write nothing until it is unlocked, and then keep
// every stored account.
TEST(RealKeyring, ALockedKeyringAtStartWritesNothingAndLosesNoAccount) {
    const TotpAccount mail{"mail", "JBSWY3DPEHPK3PXP"};
    const TotpAccount bank{"bank", "GEZDGNBVGY3TQOJQ"};
    const TotpAccount game{"game", "MFRGGZDFMZTWQ2LK"};
    const TotpAccount work{"work", "ONSWG4TFOQ2DQMBZ"};
    {
        Session earlier;
        ASSERT_TRUE(earlier.save({add(mail), add(bank)}));
    }
    keyring_control::restartLocked();
    // KeePassXC lists a locked database's entries only once it is unlocked.
    const auto listedLocked = keyring_control::searchItems({{"key", kKey}});
    ASSERT_EQ(listedLocked.size(), keyring_control::lockedItemsAreListed() ? 1U : 0U);

    MessageLog log;
    Session session;
    EXPECT_EQ(session.storage().state(), State::ReadFailed);
    EXPECT_EQ(session.storage().problem(), lockedAtStartText());
    EXPECT_FALSE(session.save({add(game)}));
    EXPECT_EQ(keyring_control::searchItems({{"key", kKey}}), listedLocked) << "nothing was written";

    keyring_control::unlockCollection(keyring_control::loginCollection(),
                                      keyring_control::loginPassword());
    const auto items = keyring_control::searchItems({{"key", kKey}});
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(keyring_control::itemSecret(items.front()),
              std::string(encodeAccountList({mail, bank}).view()));
    EXPECT_TRUE(session.save({add(work)}));
    EXPECT_EQ(session.loaded(), (Accounts{mail, bank, game, work}));
    EXPECT_EQ(keyring_control::searchItems({{"key", kKey}}), items) << "the same item is updated";
    EXPECT_EQ(keyring_control::itemSecret(items.front()),
              std::string(encodeAccountList({mail, bank, game, work}).view()));
}

TEST(RealKeyring, WithoutASecretServiceTheUserIsToldNothingIsSaved) {
    // This test's own process: GLib has not connected to the bus yet.
    ASSERT_EQ(setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qoru-bus", 1), 0);
    Session session;
    EXPECT_EQ(session.storage().state(), State::ReadFailed);
    EXPECT_EQ(session.storage().problem(),
              "No secure store is running: the saved accounts show as soon as one is running");
    EXPECT_FALSE(session.save({add({"mail", "JBSWY3DPEHPK3PXP"})}));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
