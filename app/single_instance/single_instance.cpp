// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The lock, the hand-over and the answer, the same on every platform; what is said in them
// is handover_request.h's. What differs (where the lock lives, what the running copy listens
// on, how its window gets the focus) is behind single_instance_platform.h and
// window_activation.h.
#include "app/single_instance/single_instance.h"

#include "app/single_instance/handover_request.h"
#include "app/single_instance/single_instance_platform.h"
#include "app/single_instance/window_activation.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

// A peer that has not finished its request by then is dropped. A later start sends its
// request as soon as it is connected.
constexpr auto kRequestDeadline = 3s;
// Connections served at once. A later start needs one for a moment; more are peers that
// send nothing, which would otherwise use up the process's file descriptors.
constexpr int kMaxOpenConnections = 16;
// How often the running copy checks that it still listens.
constexpr auto kListenWatchInterval = 1s;
// How long one connection attempt may take, and the pause between attempts
// while the running copy has its lock but is not listening (yet, or again), or is busy.
constexpr auto kConnectAttempt = 500ms;
constexpr auto kRetryPause = 20ms;

constexpr auto kProgramName = "qoru-authenticator";

enum class AskResult { Answered, NotListening, Busy, Silent, Dropped, Stranger };

// Asks the copy listening at `serverName`, which the lock names as `lockHolder`, to come to
// the front and waits for its confirmation until `deadline`. Says in `problem` why a server
// that is a stranger was not asked.
AskResult askToRaise(const QString& serverName, std::optional<qint64> lockHolder,
                     const QByteArray& activationToken, const QDeadlineTimer& deadline,
                     Problem& problem) {
    QLocalSocket socket;
    socket.connectToServer(serverName);
    const auto connectBudget = std::min<qint64>(deadline.remainingTime(), kConnectAttempt.count());
    if (!socket.waitForConnected(static_cast<int>(std::max<qint64>(connectBudget, 0)))) {
        return AskResult::NotListening;
    }
    problem = letRunningCopyComeForward(socket, lockHolder);
    if (problem) {
        return AskResult::Stranger;
    }
    socket.write(handover::raiseRequest(activationToken));
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < handover::kMaxRequestBytes) {
        if (!socket.waitForReadyRead(
                static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)))) {
            return socket.state() == QLocalSocket::UnconnectedState && answer.isEmpty()
                       ? AskResult::Dropped
                       : AskResult::Silent;
        }
        answer += socket.read(handover::kMaxRequestBytes - answer.size());
    }
    if (answer == handover::kBusyAnswer) {
        return AskResult::Busy;
    }
    return answer == handover::kRaiseAnswer ? AskResult::Answered : AskResult::Silent;
}

// Why a later start that kept getting `lastResult` from `serverName` gave up.
QString unreachableReason(AskResult lastResult, const QString& serverName) {
    switch (lastResult) {
    case AskResult::Busy:
        return QStringLiteral("the running copy at %1 stayed busy with other connections")
            .arg(serverName);
    case AskResult::Dropped:
        return QStringLiteral("the running copy at %1 kept closing the connection unanswered")
            .arg(serverName);
    default:
        return QStringLiteral("the running copy is not listening at %1").arg(serverName);
    }
}

// The process the lock at `lock` names, if it can be read.
std::optional<qint64> lockHolder(const QLockFile& lock) {
    qint64 process = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&process, &host, &application)) {
        return std::nullopt;
    }
    return process;
}

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : SingleInstance(QString(), defaultBaseName(), parent) {
    directory_ = defaultDirectory(problem_);
    if (!directory_.isEmpty()) {
        lockPath_ = QDir(directory_).filePath(baseName_ + QStringLiteral(".lock"));
    }
}

SingleInstance::SingleInstance(const QString& directory, const QString& baseName, QObject* parent)
    : QObject(parent)
    , directory_(directory)
    , baseName_(baseName) {
    if (!directory.isEmpty()) {
        lockPath_ = QDir(directory).filePath(baseName + QStringLiteral(".lock"));
    }
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* connection = server_.nextPendingConnection()) {
            serveConnection(connection);
        }
        listenAgainIfClosed();
    });
    // Qt closes the server without a signal when accepting fails: checked now and then.
    listenWatch_.setTimerType(Qt::VeryCoarseTimer);
    listenWatch_.setInterval(kListenWatchInterval);
    connect(&listenWatch_, &QTimer::timeout, this, [this] { listenAgainIfClosed(); });
}

SingleInstance::~SingleInstance() {
    // Close the socket before the lock goes, so that the next start, once it
    // holds the lock, never finds our socket still answering.
    listenWatch_.stop();
    server_.close();
    if (lock_ && lock_->isLocked()) {
        releaseInstanceServerName(directory_, baseName_, serverName_);
    }
    lock_.reset();
}

QString SingleInstance::defaultDirectory(Problem& problem) {
    return privateInstanceDirectory(problem);
}

QString SingleInstance::defaultBaseName() {
    return QString::fromLatin1(kProgramName) + QLatin1Char('-') + instanceUserId();
}

SingleInstance::Outcome SingleInstance::start(std::chrono::milliseconds answerTimeout) {
    if (lockPath_.isEmpty()) {
        // The directory's own problem, if it was looked for, says which folder and why.
        const std::string why = problem_ ? ": " + *problem_ : std::string();
        problem_ = "no private directory for the lock that keeps it to one copy per user" + why;
        return Outcome::CannotCheck;
    }
    problem_.reset();
    clearAbandonedLock(lockPath_);
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // The running copy holds the lock for hours: only the death of its owner,
    // never its age, makes a lock stale.
    lock_->setStaleLockTime(0);

    QByteArray token = activationTokenOfThisStart();
    if (!handover::isPassableToken(token)) {
        token.clear();
    }
    const QDeadlineTimer deadline(answerTimeout);
    for (;;) {
        if (lock_->tryLock(0)) {
            serverName_ = claimInstanceServerName(directory_, baseName_, problem_);
            // Without a place to listen this copy still is the only one; later starts just
            // cannot bring it to the front.
            if (!serverName_.isEmpty()) {
                listenForLaterStarts();
                listenWatch_.start();
            }
            return Outcome::Primary;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            problem_ = "cannot create the instance lock " + lockPath_.toStdString();
            return Outcome::CannotCheck;
        }
        // Another copy holds the lock. Until it listens, keep trying both: it
        // may also have died in between, leaving the lock to us.
        serverName_ = instanceServerName(directory_, baseName_);
        const std::optional<qint64> holder = lockHolder(*lock_);
        const AskResult asked = askToRaise(serverName_, holder, token, deadline, problem_);
        switch (asked) {
        case AskResult::Answered:
            return Outcome::AlreadyRunning;
        case AskResult::Silent:
            problem_ = "the running copy did not answer";
            return Outcome::NoAnswer;
        case AskResult::Stranger:
            return Outcome::NoAnswer;
        case AskResult::NotListening:
        case AskResult::Busy:
        case AskResult::Dropped:
            // Not listening yet, or again; or short of connections or descriptors for now.
            break;
        }
        if (deadline.hasExpired()) {
            problem_ = unreachableReason(asked, serverName_).toStdString();
            return Outcome::NoAnswer;
        }
        QThread::msleep(static_cast<unsigned long>(kRetryPause.count()));
    }
}

void SingleInstance::listenForLaterStarts() {
    // Holding the lock, whatever is at our socket's name is ours or was left by a copy
    // that crashed: clear it away.
    QLocalServer::removeServer(serverName_);
    if (!server_.listen(serverName_)) {
        // This copy still is the only one; later starts just cannot bring it
        // to the front until it listens again.
        problem_ = QStringLiteral("cannot listen at %1: %2")
                       .arg(serverName_, server_.errorString())
                       .toStdString();
    }
}

void SingleInstance::listenAgainIfClosed() {
    if (!server_.isListening()) {
        listenForLaterStarts();
    }
}

void SingleInstance::serveConnection(QLocalSocket* connection) {
    if (openConnections_ >= kMaxOpenConnections) {
        connection->write(handover::kBusyAnswer.data(), handover::kBusyAnswer.size());
        connection->flush();
        connection->abort();
        connection->deleteLater();
        return;
    }
    ++openConnections_;
    connect(connection, &QObject::destroyed, this, [this] { --openConnections_; });
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    const auto handleRequest = [this, connection] {
        if (!connection->canReadLine()) {
            if (connection->bytesAvailable() >= handover::kMaxRequestBytes) {
                connection->abort();
            }
            return;
        }
        // readLine keeps a byte of its size for a terminating NUL: one more than the longest
        // request reads it whole.
        const std::optional<QString> token =
            handover::tokenOfRequest(connection->readLine(handover::kMaxRequestBytes + 1));
        if (!token) {
            connection->abort();
            return;
        }
        emit activationRequested(*token);
        connection->write(handover::kRaiseAnswer.data(), handover::kRaiseAnswer.size());
        connection->flush();
        connection->disconnectFromServer();
    };
    auto* deadline = new QTimer(connection);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, connection, [connection, handleRequest] {
        // A busy window thread may come to the deadline before the request it already has.
        if (connection->canReadLine()) {
            handleRequest();
        }
        connection->abort();
        connection->deleteLater();
    });
    deadline->start(kRequestDeadline);
    connect(connection, &QLocalSocket::readyRead, this, handleRequest);
    handleRequest();
}

void SingleInstance::raiseOnRequest(QWindow& window) const {
    connect(this, &SingleInstance::activationRequested, &window,
            [&window](const QString& activationToken) { bringToFront(window, activationToken); });
}

void bringToFront(QWindow& window, const QString& activationToken) {
    window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    window.setVisible(true);
    window.raise();
    giveKeyboardFocus(window, activationToken);
}
