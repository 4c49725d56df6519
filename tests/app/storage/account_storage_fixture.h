// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

// The fixture of the AccountStorage tests: a storage over a FaultStore the tests can slow
// down, break, fill with bad text or change behind the storage's back.

#include "accounts/account_list.h"
#include "app/storage/account_storage.h"
#include "fault_store.h"
#include "message_log.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace storage_test {

using namespace std::chrono_literals;
using Kind = SecureStoreError::Kind;
using Keeper = SecureStoreError::Keeper;
using State = AccountStorage::State;
using Accounts = std::vector<TotpAccount>;
using Write = FaultStoreControl::Write;

const std::string kKey(kAccountsKey);
const std::string kUnreadableKey = "totp_accounts.unreadable";

const TotpAccount kMail{"mail", "JBSWY3DPEHPK3PXP"};
const TotpAccount kBank{"bank", "GEZDGNBVGY3TQOJQ"};
const TotpAccount kGame{"game", "MFRGGZDFMZTWQ2LK"};
const TotpAccount kWork{"work", "ONSWG4TFOQ2DQMBZ"};
// No message may ever hold one of these.
const std::vector<std::string> kSecrets = {
    std::string(kMail.secret.view()), std::string(kBank.secret.view()),
    std::string(kGame.secret.view()), std::string(kWork.secret.view())};

// The tests compare the notice with these texts in full, so a change of wording in the storage
// must be made here too.
const QString kKeptAside = "The saved account list could not be read; it was kept aside";
const QString kWillKeepAside = "The saved account list could not be read; it will be kept aside";
const QString kChangedOutside = "The stored list changed outside this window and was reloaded";

inline ListChange add(const TotpAccount& account) {
    return {ListChange::Kind::Add, account};
}
inline ListChange removal(const TotpAccount& account) {
    return {ListChange::Kind::Remove, account};
}
// Uses the application's own encoder, so stored text and expected writes can be compared byte for
// byte.
inline std::string encoded(const Accounts& list) {
    return std::string(encodeAccountList(list).view());
}

// Test listings show a table row by its name.
template <typename Case>
requires std::is_same_v<decltype(Case::name), const char*>
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

class AccountStorageTest : public ::testing::Test {
protected:
    void SetUp() override { storage_ = makeStorage(StoreQueue::kDefaultExitWait); }

    // The storage ends first, so that what it logs on the way out is searched as well. After
    // finish() the reset does nothing.
    void TearDown() override {
        storage_.reset();
        store->openGate(); // lets a worker the storage abandoned finish
        for (const std::string& message : log.messages()) {
            for (const std::string& secret : kSecrets) {
                EXPECT_EQ(message.find(secret), std::string::npos) << "leaked in: " << message;
            }
        }
        EXPECT_FALSE(answeredOffUiThread);
    }

    std::unique_ptr<AccountStorage> makeStorage(std::chrono::milliseconds exitWait) {
        auto made = std::make_unique<AccountStorage>(
            [control = store] { return makeFaultStore(control); }, exitWait,
            [control = store](std::function<void()> mayBeReady) {
                return makeFaultWatch(control, std::move(mayBeReady));
            });
        // No try on a schedule unless a test asks for one: the tests decide when.
        made->setRetryDelays(std::chrono::hours(1), std::chrono::hours(1));
        QObject::connect(made.get(), &AccountStorage::listReplaced, [this](const Accounts& stored) {
            answeredOffUiThread |=
                QThread::currentThread() != QCoreApplication::instance()->thread();
            loads.push_back(stored);
        });
        QObject::connect(made.get(), &AccountStorage::saveFinished,
                         [this](quint64 ticket, bool saved) {
                             answeredOffUiThread |=
                                 QThread::currentThread() != QCoreApplication::instance()->thread();
                             answers.emplace_back(ticket, saved);
                         });
        return made;
    }

    AccountStorage& storage() { return *storage_; }

    // Runs the event loop until the condition holds, for at most 20 seconds. A timeout fails the
    // test but returns from this function alone; the caller carries on and must not assume the
    // condition is true.
    static void waitUntil(const std::function<bool()>& done) {
        ASSERT_TRUE(QTest::qWaitFor(done, 20000));
    }

    // Relies on load() entering Loading before it returns, or the wait would end at once. Any
    // other state ends it, failures included.
    void loadAndWait() {
        storage().load();
        waitUntil([this] { return storage().state() != State::Loading; });
    }

    // Waits for the answer to this very ticket and returns whether it was saved. The condition is
    // checked again after the wait because a timeout can leave `answers` empty, where back() would
    // be undefined.
    bool saveAndWait(ListChange change) {
        const quint64 ticket = storage().record(std::move(change));
        const auto answered = [&] { return !answers.empty() && answers.back().first == ticket; };
        waitUntil(answered);
        return answered() && answers.back().second;
    }

    // Ends the storage, which first lets every store call it asked for happen.
    void finish() { storage_.reset(); }

    // NOLINTBEGIN(cppcoreguidelines-non-private-member-variables-in-classes): shared with the tests
    std::shared_ptr<FaultStoreControl> store = std::make_shared<FaultStoreControl>();
    MessageLog log;
    // One entry per listReplaced signal, so the size also tells how often the list was replaced.
    std::vector<Accounts> loads;
    std::vector<std::pair<quint64, bool>> answers;
    bool answeredOffUiThread = false;
    // Declared last so that it is destroyed first: its signal handlers write to the members above.
    std::unique_ptr<AccountStorage> storage_;
    // NOLINTEND(cppcoreguidelines-non-private-member-variables-in-classes)
};

} // namespace storage_test
