// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Saves one list after another through the program's storage and the real secure store,
// until it is killed: each generation's list replaces the last one by deleting every account
// and adding the new ones. Prints "saving G" before making the changes of generation G and
// "saved G" once they were stored.

#include "app/storage/account_storage.h"
#include "crash_lists.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    AccountStorage storage;
    long generation = 0;
    std::vector<TotpAccount> shown;
    quint64 lastTicket = 0;

    const auto saveNext = [&] {
        ++generation;
        std::printf("saving %ld\n", generation);
        std::fflush(stdout);
        for (const TotpAccount& account : shown) {
            lastTicket = storage.record({ListChange::Kind::Remove, account});
        }
        shown = crashList(generation);
        for (const TotpAccount& account : shown) {
            lastTicket = storage.record({ListChange::Kind::Add, account});
        }
    };
    QObject::connect(&storage, &AccountStorage::listReplaced,
                     [&](const std::vector<TotpAccount>& stored) {
                         shown = stored;
                         generation = crashGeneration(stored).value_or(0);
                         saveNext();
                     });
    QObject::connect(&storage, &AccountStorage::saveFinished, [&](quint64 ticket, bool saved) {
        if (!saved) {
            std::fprintf(stderr, "crash writer: a save failed\n");
            QCoreApplication::exit(1);
            return;
        }
        if (ticket != lastTicket) {
            return;
        }
        std::printf("saved %ld\n", generation);
        std::fflush(stdout);
        saveNext();
    });
    QObject::connect(&storage, &AccountStorage::problemChanged, [&] {
        if (storage.state() != AccountStorage::State::Loaded) {
            std::fprintf(stderr, "crash writer: the stored list could not be loaded\n");
            QCoreApplication::exit(1);
        }
    });
    storage.load();
    return QCoreApplication::exec();
}
