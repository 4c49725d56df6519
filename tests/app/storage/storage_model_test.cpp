// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// A randomized, seeded model of the whole storage path: the screen state, the storage and
// its queue over a store that can be slow, fail each way, be locked, be changed behind the
// program's back, and be left and found again by a restart of the screen. After every step
// the store is checked against a plain reference of what the user and the other writer did:
// - every account the user saw saved, and has not deleted since, is stored (unless the
//   other writer removed it);
// - the store never holds an account nobody added, nor one whose deletion the user saw saved.
// A failing seed prints the steps that lead to it. QORU_MODEL_SECONDS sets how long the test
// runs (default 15); QORU_MODEL_STEPS instead sets how many steps it runs in all, and prints
// its progress as it goes; QORU_MODEL_SEED replays one seed.

#include "accounts/account_list.h"
#include "app/screen/totp_screen_state.h"
#include "fault_store.h"

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Kind = SecureStoreError::Kind;

const std::string kKey(kAccountsKey);

class Model {
public:
    explicit Model(unsigned seed)
        : random_(seed) {
        store_->setDelay(std::chrono::microseconds(pick(0, 2) * 500));
        restart();
    }

    // Runs the steps; returns a description of the first broken rule, "" if none.
    std::string run(int steps) {
        for (int step = 0; step < steps; ++step) {
            act();
            if (std::string broken = check(); !broken.empty()) {
                return broken;
            }
        }
        return {};
    }

    [[nodiscard]] std::string steps() const { return log_.str(); }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    void say(const std::string& what) {
        log_ << "  " << what;
        if (std::getenv("QORU_MODEL_TRACE") != nullptr) {
            log_ << "   [stored:";
            for (const auto& account : storedList()) {
                log_ << ' ' << account.name;
            }
            log_ << ']';
        }
        log_ << '\n';
    }

    void restart() {
        say("restart the screen");
        screen_.reset(); // the window closes: changes not yet stored are written on the way out
        // Whether those last changes made it is never answered: either way is right.
        for (const auto& [ticket, change] : asked_) {
            const auto& [adds, name] = change;
            (adds ? seenDeleted_ : seenSaved_).erase(name);
        }
        asked_.clear();
        screen_ = std::make_unique<TotpScreenState>(
            [control = store_] { return makeFaultStore(control); });
        screen_->setUndoTime(50ms);
        QObject::connect(screen_.get(), &TotpScreenState::saveFinished,
                         [this](int ticket, bool saved) { onSaved(ticket, saved); });
        screen_->start();
    }

    void onSaved(int ticket, bool saved) {
        const auto found = asked_.find(ticket);
        if (found == asked_.end()) {
            return;
        }
        // After a saved answer the store holds the account as that change left it, until a
        // later answer, unless the other writer removed it meanwhile.
        const auto& [added, name] = found->second;
        if (std::getenv("QORU_MODEL_TRACE") != nullptr) {
            log_ << "    (" << (added ? "add " : "delete ") << name
                 << (saved ? " saved" : " not saved") << ")\n";
        }
        // Only the answer to the latest change asked for an account says how the store
        // holds it: an earlier one may come after a later change is already written.
        if (latestAsked_[name] != ticket) {
            asked_.erase(found);
            return;
        }
        if (saved && added) {
            seenDeleted_.erase(name);
            if (!removedOutside_.contains(name)) {
                seenSaved_.insert(name);
            }
        } else if (saved) {
            seenSaved_.erase(name);
            seenDeleted_.insert(name);
        }
        asked_.erase(found);
    }

    std::vector<TotpAccount> storedList() const {
        const auto text = store_->value(kKey);
        if (!text) {
            return {};
        }
        try {
            return decodeAccountList(*text);
        } catch (const AccountListError&) {
            return {};
        }
    }

    void act() {
        const int choice = pick(0, 99);
        AccountListModel& shown = *screen_->accounts();
        if (choice < 20) {
            const std::string name = "user " + std::to_string(++made_);
            say("add " + name);
            everAdded_.insert(name);
            ask(screen_->addAccount(QString::fromStdString(name), secretFor(name)), true, name);
        } else if (choice < 32 && shown.rowCount() > 0) {
            const int row = pick(0, shown.rowCount() - 1);
            const std::string name = shown.accounts()[static_cast<std::size_t>(row)].name;
            say("delete " + name);
            userDeleted(name);
            ask(screen_->deleteAccount(row), false, name);
        } else if (choice < 38 && screen_->canUndoDelete()) {
            const std::string name = screen_->deletedName().toStdString();
            say("undo the delete of " + name);
            removedOutside_.erase(name);
            seenDeleted_.erase(name); // from now on it may come back
            ask(screen_->undoDelete(), true, name);
        } else if (choice < 60) {
            const int ms = pick(0, 6);
            say("let " + std::to_string(ms) + " ms pass");
            QTest::qWait(ms);
        } else if (choice < 72) {
            injectFault();
        } else if (choice < 85) {
            changeBehindTheProgram();
        } else if (choice < 88) {
            restart();
        } else {
            QCoreApplication::processEvents();
        }
    }

    static std::string secretFor(const std::string& name) {
        return "SECRET" + std::to_string(std::hash<std::string>{}(name) % 99991);
    }

    void ask(int ticket, bool adds, const std::string& name) {
        asked_[ticket] = {adds, name};
        latestAsked_[name] = ticket;
    }

    void userDeleted(const std::string& name) {
        seenSaved_.erase(name); // from now on it may go
    }

    void injectFault() {
        static const std::vector<std::optional<Kind>> kinds = {
            std::nullopt, std::nullopt, Kind::NoService, Kind::Locked, Kind::Other};
        const auto kind = kinds[static_cast<std::size_t>(pick(0, 4))];
        switch (pick(0, 2)) {
        case 0:
            say(std::string("reads ") + (kind ? "fail" : "work"));
            store_->failReads(kind);
            break;
        case 1:
            say(std::string("writes ") + (kind ? "fail" : "work"));
            store_->failWrites(kind);
            break;
        default:
            say("the store can't be reached for a while");
            store_->failMaking(pick(1, 3));
            break;
        }
    }

    // Another copy of the program, or another program, edits the stored list: it reads the
    // list and writes its edit in one step.
    void changeBehindTheProgram() {
        const int choice = pick(0, 9);
        const int made = ++made_;
        const auto at = pick(0, 1000);
        std::string what; // said once the store is free again
        store_->edit(kKey, [&](std::optional<std::string> text) -> std::optional<std::string> {
            std::vector<TotpAccount> list;
            try {
                list = text ? decodeAccountList(*text) : std::vector<TotpAccount>{};
            } catch (const AccountListError&) {
                // Already damaged: whatever it held was lost when it was damaged.
            }
            if (choice < 5) {
                const std::string name = "other " + std::to_string(made);
                what = "another writer adds " + name;
                everAdded_.insert(name);
                list.push_back({name, "GEZDGNBVGY3TQOJQ"});
            } else if (choice < 8 && !list.empty()) {
                const auto index = static_cast<std::size_t>(at) % list.size();
                what = "another writer deletes " + list[index].name;
                removedOutside(list[index].name);
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
            } else {
                for (const TotpAccount& account : list) {
                    removedOutside(account.name);
                }
                if (choice < 9) {
                    what = "another writer leaves text that is no list";
                    return "{damaged " + std::to_string(made);
                }
                what = "another writer removes the list";
                return std::nullopt;
            }
            return std::string(encodeAccountList(list).view());
        });
        say(what);
    }

    void removedOutside(const std::string& name) {
        seenSaved_.erase(name);
        removedOutside_.insert(name);
    }

    std::string check() const {
        const std::vector<TotpAccount> stored = storedList();
        std::set<std::string> names;
        for (const TotpAccount& account : stored) {
            if (!everAdded_.contains(account.name)) {
                return "the store holds " + account.name + ", which nobody added";
            }
            if (seenDeleted_.contains(account.name)) {
                return "the store holds " + account.name + ", whose deletion the user saw saved";
            }
            if (!names.insert(account.name).second) {
                return "the store holds " + account.name + " twice";
            }
        }
        for (const std::string& name : seenSaved_) {
            if (!names.contains(name)) {
                return name + " was seen saved and is gone from the store";
            }
        }
        return {};
    }

    std::mt19937 random_;
    std::shared_ptr<FaultStoreControl> store_ = std::make_shared<FaultStoreControl>();
    std::unique_ptr<TotpScreenState> screen_;
    std::map<int, std::pair<bool, std::string>> asked_; // ticket -> (adds it, account name)
    std::map<std::string, int> latestAsked_;            // account name -> ticket
    std::set<std::string> everAdded_;
    std::set<std::string> seenSaved_;      // saved, and neither deleted nor removed outside since
    std::set<std::string> seenDeleted_;    // deletion saved, and not put back since
    std::set<std::string> removedOutside_; // the other writer removed it since it was added
    int made_ = 0;
    std::ostringstream log_;
};

int seconds() {
    const char* given = std::getenv("QORU_MODEL_SECONDS");
    return given != nullptr ? std::atoi(given) : 15;
}

// Steps to run in all when QORU_MODEL_STEPS is set, else 0 (run for seconds() instead).
long long stepBudget() {
    const char* given = std::getenv("QORU_MODEL_STEPS");
    return given != nullptr ? std::atoll(given) : 0;
}

constexpr int kStepsPerRun = 300;

TEST(StorageModel, NoSavedAccountIsEverSilentlyLostAndNoneIsMadeUp) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds());
    const long long budget = stepBudget();
    std::vector<unsigned> seeds;
    if (const char* given = std::getenv("QORU_MODEL_SEED")) {
        seeds.push_back(static_cast<unsigned>(std::strtoul(given, nullptr, 10)));
    }
    const auto more = [&](long long steps) {
        if (budget > 0) {
            return steps < budget;
        }
        return std::chrono::steady_clock::now() < until;
    };
    unsigned next = std::random_device{}();
    int runs = 0;
    long long steps = 0;
    long long nextReport = budget / 20;
    while (seeds.empty() ? more(steps) : runs < 1) {
        const unsigned seed = seeds.empty() ? next++ : seeds.front();
        ++runs;
        Model model(seed);
        const std::string broken = model.run(kStepsPerRun);
        if (!broken.empty()) {
            ADD_FAILURE() << broken << "\nQORU_MODEL_SEED=" << seed << " reproduces it:\n"
                          << model.steps();
            return;
        }
        steps += kStepsPerRun;
        if (budget > 0 && steps >= nextReport) {
            std::printf("model: %lld of %lld steps\n", steps, budget);
            std::fflush(stdout);
            nextReport += budget / 20;
        }
    }
    std::printf("%d seeded runs of %d steps\n", runs, kStepsPerRun);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
