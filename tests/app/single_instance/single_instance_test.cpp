// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The lock and the hand-over: later starts, run as processes of their own
// (single_instance_probe.cpp) or in this one, and what a crashed copy or a stray peer leaves.
#include "app/single_instance/single_instance.h"
#include "tests/app/single_instance/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using Outcome = SingleInstance::Outcome;

namespace {

// Generous bounds that only keep a broken build from hanging the test run.
constexpr int kPatienceMs = 20'000;

// The program's start-up in a process of its own (single_instance_probe.cpp).
class Probe {
public:
    Probe(const QString& directory, const QString& baseName, const QStringList& extra = {},
          const QByteArray& activationToken = {}) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        if (!activationToken.isNull()) {
            environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"),
                               QString::fromLatin1(activationToken));
        }
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(QORU_SINGLE_INSTANCE_PROBE),
                       QStringList{directory, baseName} + extra);
    }
    ~Probe() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kPatienceMs);
        }
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    Probe(Probe&&) = delete;
    Probe& operator=(Probe&&) = delete;

    bool waitForStarted() { return process_.waitForStarted(kPatienceMs); }

    // The probe's next line of output, or "<none>" if it ended without one.
    // Waiting turns the event loop, so a running copy in this process answers.
    std::string nextLine() {
        static_cast<void>(QTest::qWaitFor(
            [this] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; },
            kPatienceMs));
        return process_.canReadLine() ? process_.readLine().trimmed().toStdString() : "<none>";
    }

    // Waits for the probe to end; its exit status, or -1 if it crashed or hung.
    int exitCode() {
        if (!QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; },
                             kPatienceMs) ||
            process_.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return process_.exitCode();
    }

    // Ends the probe the way a crash would: no clean-up of its own runs.
    void crash() {
        process_.kill();
        process_.waitForFinished(kPatienceMs);
    }

private:
    QProcess process_;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    [[nodiscard]] QString directory() const { return runtimeDir_.path(); }
    [[nodiscard]] QString lockPath() const {
        return runtimeFile(kBaseName + QStringLiteral(".lock"));
    }
    [[nodiscard]] QString socketPath() const {
        return runtimeDir_.filePath(kBaseName + QStringLiteral(".socket"));
    }

    [[nodiscard]] std::unique_ptr<SingleInstance> makeInstance() const {
        return std::make_unique<SingleInstance>(directory(), kBaseName);
    }
    [[nodiscard]] std::unique_ptr<Probe> startProbe(const QStringList& extra = {},
                                                    const QByteArray& activationToken = {}) const {
        return std::make_unique<Probe>(directory(), kBaseName, extra, activationToken);
    }

    // A later start, run as its own process, must find `primary` and bring it forward.
    void expectLaterStartIsHandedTo(SingleInstance& primary) const {
        QSignalSpy activations(&primary, &SingleInstance::activationRequested);
        const auto later = startProbe();
        EXPECT_EQ(later->nextLine(), "already-running");
        EXPECT_EQ(later->exitCode(), 0);
        EXPECT_EQ(activations.count(), 1);
    }

    [[nodiscard]] QString runtimeFile(const QString& name) const {
        return runtimeDir_.filePath(name);
    }

    static inline const QString kBaseName = QStringLiteral("qoru-test");

private:
    QTemporaryDir runtimeDir_; // created 0700, as a user's runtime directory is
};

TEST_F(SingleInstanceTest, LaterStartHandsOverToTheRunningCopyAndEnds) {
    const auto first = makeInstance();
    ASSERT_EQ(first->start(), Outcome::Primary) << first->problem().value_or("");
    EXPECT_FALSE(first->problem()) << first->problem().value_or("");

    expectLaterStartIsHandedTo(*first);
    expectLaterStartIsHandedTo(*first);
}

TEST_F(SingleInstanceTest, LaterStartInThisProcessFindsARunningProbe) {
    const auto running = startProbe();
    ASSERT_EQ(running->nextLine(), "primary");

    const auto later = makeInstance();
    EXPECT_EQ(later->start(), Outcome::AlreadyRunning) << later->problem().value_or("");
    EXPECT_EQ(running->nextLine(), "activated");
}

// The activation token a later start was launched with, as it reaches the running copy.
struct TokenCase {
    const char* name;
    QByteArray launchedWith;
    QString arrives;
};
void PrintTo(const TokenCase& tokenCase, std::ostream* out) {
    *out << tokenCase.name;
}

class ActivationTokenTest : public SingleInstanceTest,
                            public ::testing::WithParamInterface<TokenCase> {};

TEST_P(ActivationTokenTest, ReachesTheRunningCopyOnlyWhenItCanTravel) {
    const auto running = makeInstance();
    ASSERT_EQ(running->start(), Outcome::Primary);
    QSignalSpy activations(running.get(), &SingleInstance::activationRequested);

    const auto later = startProbe({}, GetParam().launchedWith);
    EXPECT_EQ(later->nextLine(), "already-running");
    EXPECT_EQ(later->exitCode(), 0);
    ASSERT_EQ(activations.count(), 1);
    EXPECT_EQ(activations.at(0).at(0).toString(), GetParam().arrives);
}

INSTANTIATE_TEST_SUITE_P(
    , ActivationTokenTest,
    ::testing::Values(TokenCase{"None", QByteArray(), QString()},
                      TokenCase{"Empty", QByteArray(""), QString()},
                      TokenCase{"CompositorToken", "mutter-1734300000-42_TIME1234",
                                QStringLiteral("mutter-1734300000-42_TIME1234")},
                      TokenCase{"Uuid", "0b8e1a6e-3c1b-4f59-9a57-6f7d2d7e0c11",
                                QStringLiteral("0b8e1a6e-3c1b-4f59-9a57-6f7d2d7e0c11")},
                      // Not a token a compositor makes: the request goes without it.
                      TokenCase{"WithSpace", "two words", QString()},
                      // As long as a request of 512 bytes has room for.
                      TokenCase{"Longest", QByteArray(505, 't'), QString(505, u't')},
                      TokenCase{"TooLong", QByteArray(600, 't'), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleInstanceTest, SilentRunningCopyIsNeitherReplacedNorReportedAsAnswering) {
    const auto hung = startProbe({QStringLiteral("--hang")});
    ASSERT_EQ(hung->nextLine(), "primary");

    const auto later = makeInstance();
    EXPECT_EQ(later->start(300ms), Outcome::NoAnswer);
    EXPECT_TRUE(later->problem());
}

TEST_F(SingleInstanceTest, ClosingTheRunningCopyLeavesNothingInTheWayOfTheNext) {
    auto first = makeInstance();
    ASSERT_EQ(first->start(), Outcome::Primary);
    ASSERT_TRUE(QFileInfo::exists(socketPath()));
    first.reset();

    EXPECT_FALSE(QFileInfo::exists(socketPath()));
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
    const auto next = makeInstance();
    EXPECT_EQ(next->start(), Outcome::Primary);
}

TEST_F(SingleInstanceTest, RacingStartsProduceExactlyOnePrimary) {
    constexpr int kRounds = 3;
    constexpr int kStarts = 5;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const QString baseName = kBaseName + QString::number(round);
        const QString go = runtimeFile(QStringLiteral("go%1").arg(round));
        std::vector<std::unique_ptr<Probe>> probes;
        for (int i = 0; i < kStarts; ++i) {
            probes.push_back(std::make_unique<Probe>(
                directory(), baseName, QStringList{QStringLiteral("--wait-for"), go}));
            ASSERT_TRUE(probes.back()->waitForStarted());
        }
        // Release them all at once.
        QFile goFile(go);
        ASSERT_TRUE(goFile.open(QIODevice::WriteOnly));
        goFile.close();

        Probe* primary = nullptr;
        for (const auto& probe : probes) {
            const std::string outcome = probe->nextLine();
            if (outcome == "primary") {
                EXPECT_EQ(primary, nullptr) << "a second primary";
                primary = probe.get();
            } else {
                EXPECT_EQ(outcome, "already-running");
                EXPECT_EQ(probe->exitCode(), 0);
            }
        }
        ASSERT_NE(primary, nullptr);
        for (int i = 1; i < kStarts; ++i) {
            EXPECT_EQ(primary->nextLine(), "activated");
        }
    }
}

// What a copy that crashed may leave in the runtime directory.
struct Leftovers {
    const char* name;
    bool lock;
    bool socket;
};
void PrintTo(const Leftovers& leftovers, std::ostream* out) {
    *out << leftovers.name;
}

class StaleLeftoversTest : public SingleInstanceTest,
                           public ::testing::WithParamInterface<Leftovers> {};

TEST_P(StaleLeftoversTest, AreClearedByTheNextStart) {
    {
        const auto crashed = startProbe();
        ASSERT_EQ(crashed->nextLine(), "primary");
        crashed->crash();
    }
    ASSERT_TRUE(QFileInfo::exists(lockPath()));
    ASSERT_TRUE(QFileInfo::exists(socketPath()));
    if (!GetParam().lock) {
        ASSERT_TRUE(QFile::remove(lockPath()));
    }
    if (!GetParam().socket) {
        ASSERT_TRUE(QFile::remove(socketPath()));
    }

    const auto next = makeInstance();
    ASSERT_EQ(next->start(), Outcome::Primary) << next->problem().value_or("");
    EXPECT_FALSE(next->problem()) << next->problem().value_or("");
    expectLaterStartIsHandedTo(*next);
}

INSTANTIATE_TEST_SUITE_P(, StaleLeftoversTest,
                         ::testing::Values(Leftovers{"LockAndSocket", true, true},
                                           Leftovers{"SocketOnly", false, true},
                                           Leftovers{"LockOnly", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a peer other than a later start might send to the running copy.
struct StrayPeer {
    const char* name;
    QByteArray sends;
    bool dropped;
};
void PrintTo(const StrayPeer& peer, std::ostream* out) {
    *out << peer.name;
}

class StrayPeerTest : public SingleInstanceTest, public ::testing::WithParamInterface<StrayPeer> {};

TEST_P(StrayPeerTest, NeitherRaisesNorBlocksTheRunningCopy) {
    const auto running = makeInstance();
    ASSERT_EQ(running->start(), Outcome::Primary);
    QSignalSpy activations(running.get(), &SingleInstance::activationRequested);

    QLocalSocket peer;
    peer.connectToServer(running->serverName());
    ASSERT_TRUE(peer.waitForConnected(kPatienceMs));
    peer.write(GetParam().sends);
    peer.flush();
    if (GetParam().dropped) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; },
                                    kPatienceMs));
    }
    EXPECT_EQ(activations.count(), 0);

    expectLaterStartIsHandedTo(*running);
}

INSTANTIATE_TEST_SUITE_P(, StrayPeerTest,
                         ::testing::Values(StrayPeer{"UnknownRequest", "show-secrets\n", true},
                                           StrayPeer{"EmptyToken", "raise \n", true},
                                           StrayPeer{"TwoTokens", "raise a b\n", true},
                                           StrayPeer{"ControlInToken", "raise a\x1b[2J\n", true},
                                           StrayPeer{"OverlongRequest", QByteArray(600, 'r'), true},
                                           StrayPeer{"RequestWithoutItsEnd", "raise", false},
                                           StrayPeer{"IdlePeer", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A running copy that limits its open files, flooded by peers that connect and send nothing:
// with room for more descriptors than it serves at once, and with room for fewer, so that
// accepting fails and Qt closes its server.
struct Flood {
    const char* name;
    int spareFiles;
};
void PrintTo(const Flood& flood, std::ostream* out) {
    *out << flood.name;
}

class IdleFloodTest : public SingleInstanceTest, public ::testing::WithParamInterface<Flood> {};

TEST_P(IdleFloodTest, NeitherEndsNorSilencesTheRunningCopy) {
    constexpr int kIdlePeers = 200;
    const auto running =
        startProbe({QStringLiteral("--spare-files"), QString::number(GetParam().spareFiles)});
    ASSERT_EQ(running->nextLine(), "primary");
    // It has handed over once: in a sanitizer build, whatever it first checks then is not
    // first checked when it has no descriptor left for the sanitizer.
    ASSERT_EQ(startProbe()->nextLine(), "already-running");
    ASSERT_EQ(running->nextLine(), "activated");

    std::vector<std::unique_ptr<QLocalSocket>> peers;
    for (int i = 0; i < kIdlePeers; ++i) {
        peers.push_back(std::make_unique<QLocalSocket>());
        peers.back()->connectToServer(socketPath());
    }
    const auto settled = [&peers] {
        return std::all_of(peers.begin(), peers.end(), [](const auto& peer) {
            return peer->state() == QLocalSocket::ConnectedState ||
                   peer->state() == QLocalSocket::UnconnectedState;
        });
    };
    ASSERT_TRUE(QTest::qWaitFor(settled, kPatienceMs));

    // The peers still hold what they got; a later start hands over all the same.
    const auto later = startProbe();
    EXPECT_EQ(later->nextLine(), "already-running");
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_EQ(running->nextLine(), "activated");
    EXPECT_TRUE(QFileInfo::exists(socketPath()));
}

INSTANTIATE_TEST_SUITE_P(, IdleFloodTest,
                         ::testing::Values(Flood{"RoomForMoreThanItServes", 48},
                                           Flood{"RoomForFewerThanItServes", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A home so deep that a socket beside the lock would not fit in a socket's address (107
// bytes): the socket goes elsewhere, and a later start started without XDG_RUNTIME_DIR, as
// under su or cron, finds it through the path written beside the lock.
TEST_F(SingleInstanceTest, LockFolderTooDeepForASocketStillHandsOver) {
    const QString deep = runtimeFile(QString(100, QLatin1Char('d')));
    ASSERT_TRUE(QDir().mkdir(deep));
    const QString record = QDir(deep).filePath(kBaseName + QStringLiteral(".socket-path"));
    const QTemporaryDir runtime;
    const ScopedEnvironment environment{"XDG_RUNTIME_DIR"};
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    auto first = std::make_unique<SingleInstance>(deep, kBaseName);
    ASSERT_EQ(first->start(), Outcome::Primary);
    EXPECT_FALSE(first->problem()) << first->problem().value_or("");
    EXPECT_TRUE(first->serverName().startsWith(runtime.path()))
        << first->serverName().toStdString();
    EXPECT_TRUE(QFileInfo::exists(record));

    qunsetenv("XDG_RUNTIME_DIR");
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);
    const auto later = std::make_unique<Probe>(deep, kBaseName);
    EXPECT_EQ(later->nextLine(), "already-running");
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_EQ(activations.count(), 1);

    // Ending, it leaves neither the path nor the folder made for the socket.
    const QString socketFolder = QFileInfo(first->serverName()).path();
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(record));
    EXPECT_FALSE(QFileInfo::exists(socketFolder));
}

TEST(SingleInstanceWithoutPrivateDirectory, RefusesToRunAndSaysWhy) {
    const QTemporaryDir parent;
    for (const QString& directory : {QString(), parent.filePath(QStringLiteral("missing"))}) {
        SCOPED_TRACE(directory.toStdString());
        SingleInstance instance(directory, QStringLiteral("qoru-test"));
        EXPECT_EQ(instance.start(), Outcome::CannotCheck);
        EXPECT_TRUE(instance.problem());
    }
}

} // namespace

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
