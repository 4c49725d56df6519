// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// A later start on Windows asks the process at the running copy's pipe to come forward, and
// lets it take the focus, only when it is the process the lock names. Here this process
// answers at the pipe, and the lock names either this process, as it does the running copy,
// or another, as when another user's process made the pipe's name first.
#include "app/single_instance/single_instance.h"
#include "app/single_instance/single_instance_platform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using namespace std::chrono_literals;

// Answers at a pipe from a thread of its own, as a running copy would, and counts the
// requests it gets.
class AnsweringServer : public QThread {
public:
    explicit AnsweringServer(const QString& name)
        : name_(name) {}
    ~AnsweringServer() override {
        quit();
        wait();
    }
    AnsweringServer(const AnsweringServer&) = delete;
    AnsweringServer& operator=(const AnsweringServer&) = delete;
    AnsweringServer(AnsweringServer&&) = delete;
    AnsweringServer& operator=(AnsweringServer&&) = delete;

    bool startListening() {
        start();
        const QDeadlineTimer patience(10s);
        while (listening_.load() == 0 && !patience.hasExpired()) {
            QThread::msleep(10);
        }
        return listening_.load() > 0;
    }
    [[nodiscard]] int requests() const { return requests_.load(); }

protected:
    void run() override {
        QLocalServer server;
        QObject::connect(&server, &QLocalServer::newConnection, [this, &server] {
            QLocalSocket* connection = server.nextPendingConnection();
            QObject::connect(connection, &QLocalSocket::readyRead, [this, connection] {
                if (connection->canReadLine() && connection->readLine() == "raise\n") {
                    ++requests_;
                    connection->write("ok\n");
                    connection->flush();
                }
            });
        });
        listening_ = server.listen(name_) ? 1 : -1;
        exec();
    }

private:
    QString name_;
    std::atomic<int> listening_{0};
    std::atomic<int> requests_{0};
};

struct LockCase {
    const char* name;
    qint64 holderAfterThisProcess; // the lock names this process's ID plus this
    SingleInstance::Outcome outcome;
    int requests;
};
void PrintTo(const LockCase& lockCase, std::ostream* out) {
    *out << lockCase.name;
}

class PipeServerTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(PipeServerTest, OnlyTheLockHolderIsAsked) {
    int argc = 0;
    const QCoreApplication app(argc, nullptr);
    const QTemporaryDir directory;
    // Pipes share one machine-wide namespace: a name of this process's own, so that the
    // other case, run at the same time, does not answer here in its place.
    const QString baseName = QStringLiteral("qoru-test-%1").arg(QCoreApplication::applicationPid());
    // A lock as QLockFile writes it, kept open as the running copy keeps its lock.
    const qint64 holder = QCoreApplication::applicationPid() + GetParam().holderAfterThisProcess;
    QFile lock(directory.filePath(baseName + QStringLiteral(".lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(holder) + "\nqoru-authenticator\n" +
               QSysInfo::machineHostName().toUtf8() + '\n');
    ASSERT_TRUE(lock.flush());
    AnsweringServer server(instanceServerName(directory.path(), baseName));
    ASSERT_TRUE(server.startListening());

    SingleInstance later(directory.path(), baseName);
    EXPECT_EQ(later.start(10s), GetParam().outcome) << later.problem().value_or("");
    EXPECT_EQ(server.requests(), GetParam().requests);
    if (GetParam().requests == 0) {
        EXPECT_NE(later.problem().value_or("").find(std::to_string(holder)), std::string::npos)
            << later.problem().value_or("");
    }
}

INSTANTIATE_TEST_SUITE_P(, PipeServerTest,
                         ::testing::Values(LockCase{"LockNamesThePipesServer", 0,
                                                    SingleInstance::Outcome::AlreadyRunning, 1},
                                           LockCase{"LockNamesAnotherProcess", 4,
                                                    SingleInstance::Outcome::NoAnswer, 0}),
                         [](const auto& named) { return std::string(named.param.name); });

} // namespace
