// A stand-in for the program's start-up, run as its own process by the tests:
//   single_instance_probe DIRECTORY BASENAME [--wait-for FILE] [--hang]
// Prints how the start went ("primary", "already-running", "no-answer",
// "cannot-check") and exits as the program would. A primary then prints
// "activated" for every later start that asked it to come forward ("activated TOKEN" when
// that start passed on its XDG_ACTIVATION_TOKEN), and runs
// until it is killed; with --hang it never serves those requests.
// --wait-for holds the start back until FILE exists, so that many probes can
// be released at the same moment.
#include "app/desktop/single_instance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <cstdio>
#include <cstdlib>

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

} // namespace

int main(int argc, char* argv[]) {
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: single_instance_probe DIRECTORY BASENAME [--wait-for FILE] [--hang]\n",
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
        say("no-answer");
        return EXIT_FAILURE;
    case SingleInstance::Outcome::CannotCheck:
        say("cannot-check");
        return EXIT_FAILURE;
    case SingleInstance::Outcome::Primary:
        break;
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
