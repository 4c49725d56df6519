// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// A stand-in for the program's start-up, run as its own process by the tests:
//   single_instance_probe DIRECTORY BASENAME [--wait-for FILE] [--hang] [--spare-files N]
// Prints how the start went ("primary", "already-running", "no-answer",
// "cannot-check") and exits as the program would. A primary then prints
// "activated" for every later start that asked it to come forward ("activated TOKEN" when
// that start passed on its XDG_ACTIVATION_TOKEN), and runs
// until it is killed; with --hang it never serves those requests.
// --wait-for holds the start back until FILE exists, so that many probes can
// be released at the same moment. --spare-files leaves a primary room for only N more file
// descriptors once it listens, as a lower limit on open files would.
#include "app/single_instance/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sys/resource.h>

namespace {

void say(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void waitForFile(const QString& path) {
    while (!QFileInfo::exists(path)) {
        QThread::usleep(1000);
    }
}

// Lowers this process's limit on open files so that exactly `spare` more can be opened.
bool leaveSpareFiles(rlim_t spare) {
    std::set<rlim_t> open;
    for (const QString& name :
         QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        open.insert(name.toULong());
    }
    // Descriptors take the lowest free numbers, and the limit bounds the numbers.
    rlim_t limit = 0;
    for (rlim_t free = 0; free < spare; ++limit) {
        if (!open.contains(limit)) {
            ++free;
        }
    }
    rlimit current{};
    if (::getrlimit(RLIMIT_NOFILE, &current) != 0) {
        return false;
    }
    current.rlim_cur = limit;
    return ::setrlimit(RLIMIT_NOFILE, &current) == 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: single_instance_probe DIRECTORY BASENAME [--wait-for FILE] [--hang] "
                   "[--spare-files N]\n",
                   stderr);
        return EXIT_FAILURE;
    }
    const qsizetype waitIndex = args.indexOf(QStringLiteral("--wait-for"));
    if (waitIndex > 0 && waitIndex + 1 < args.size()) {
        waitForFile(args.at(waitIndex + 1));
    }
    const bool hang = args.contains(QStringLiteral("--hang"));

    SingleInstance instance(args.at(1), args.at(2));
    switch (instance.start()) {
    case SingleInstance::Outcome::AlreadyRunning:
        say("already-running");
        return EXIT_SUCCESS;
    case SingleInstance::Outcome::NoAnswer:
        std::fprintf(stderr, "probe: %s\n", instance.problem().value_or("").c_str());
        say("no-answer");
        return EXIT_FAILURE;
    case SingleInstance::Outcome::CannotCheck:
        say("cannot-check");
        return EXIT_FAILURE;
    case SingleInstance::Outcome::Primary:
        break;
    }
    const qsizetype spareIndex = args.indexOf(QStringLiteral("--spare-files"));
    if (spareIndex > 0 && spareIndex + 1 < args.size() &&
        !leaveSpareFiles(args.at(spareIndex + 1).toULong())) {
        std::perror("setrlimit");
        return EXIT_FAILURE;
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, [](const QString& token) {
        say(token.isEmpty() ? "activated" : qPrintable(QStringLiteral("activated ") + token));
    });
    say("primary");
    if (hang) {
        for (;;) {
            QThread::sleep(1);
        }
    }
    return QCoreApplication::exec();
}
