// Saves one list after another through the program's storage and the real secure store,
// until it is killed. Prints "saving G" before asking for the save of generation G and
// "saved G" once it was stored.

#include "app/account_storage.h"
#include "crash_lists.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    AccountStorage storage;
    long generation = 0;

    const auto saveNext = [&] {
        ++generation;
        std::printf("saving %ld\n", generation);
        std::fflush(stdout);
        storage.save(crashList(generation));
    };
    QObject::connect(&storage, &AccountStorage::loaded,
                     [&](const std::vector<TotpAccount>& stored) {
                         generation = crashGeneration(stored).value_or(0);
                         saveNext();
                     });
    QObject::connect(&storage, &AccountStorage::saveFinished, [&](quint64, bool saved) {
        if (!saved) {
            std::fprintf(stderr, "crash writer: a save failed\n");
            QCoreApplication::exit(1);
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
