// The lock, the hand-over and the answer, the same on every platform. What differs (where
// the lock lives, what the running copy listens on, how its window gets the focus) is
// behind single_instance_platform.h and window_activation.h.
#include "app/desktop/single_instance.h"

#include "app/desktop/single_instance_platform.h"
#include "app/desktop/window_activation.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The whole conversation: a later start asks, the running copy confirms.
constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr QByteArrayView kRaiseAnswer = "ok\n";
// Longer requests are not ours; the buffer never grows past this.
constexpr qint64 kMaxRequestBytes = 64;
// A peer that has not finished its request by then is dropped.
constexpr auto kRequestDeadline = 5s;
// How long one connection attempt may take, and the pause between attempts
// while the running copy has its lock but is not listening yet.
constexpr auto kConnectAttempt = 500ms;
constexpr auto kRetryPause = 20ms;

constexpr auto kProgramName = "qoru-authenticator";

enum class AskResult { Answered, NotListening, Silent };

// Asks the copy listening at `serverName` to come to the front and waits for
// its confirmation until `deadline`.
AskResult askToRaise(const QString& serverName, const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    socket.connectToServer(serverName);
    const auto connectBudget = std::min<qint64>(deadline.remainingTime(), kConnectAttempt.count());
    if (!socket.waitForConnected(static_cast<int>(std::max<qint64>(connectBudget, 0)))) {
        return AskResult::NotListening;
    }
    letRunningCopyComeForward(socket);
    socket.write(kRaiseRequest.data(), kRaiseRequest.size());
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < kMaxRequestBytes) {
        if (!socket.waitForReadyRead(
                static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)))) {
            return AskResult::Silent;
        }
        answer += socket.read(kMaxRequestBytes - answer.size());
    }
    return answer == kRaiseAnswer ? AskResult::Answered : AskResult::Silent;
}

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : SingleInstance(defaultDirectory(), defaultBaseName(), parent) {}

SingleInstance::SingleInstance(const QString& directory, const QString& baseName, QObject* parent)
    : QObject(parent) {
    if (directory.isEmpty()) {
        return;
    }
    lockPath_ = QDir(directory).filePath(baseName + QStringLiteral(".lock"));
    serverName_ = instanceServerName(directory, baseName);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* connection = server_.nextPendingConnection()) {
            serveConnection(connection);
        }
    });
}

SingleInstance::~SingleInstance() {
    // Close the socket before the lock goes, so that the next start, once it
    // holds the lock, never finds our socket still answering.
    server_.close();
    lock_.reset();
}

QString SingleInstance::defaultDirectory() {
    return privateInstanceDirectory();
}

QString SingleInstance::fallbackDirectory() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : QDir(data).filePath(QString::fromLatin1(kProgramName));
}

QString SingleInstance::defaultBaseName() {
    return QString::fromLatin1(kProgramName) + QLatin1Char('-') + instanceUserId();
}

SingleInstance::Outcome SingleInstance::start(std::chrono::milliseconds answerTimeout) {
    if (lockPath_.isEmpty()) {
        errorString_ =
            QStringLiteral("no private directory for the lock that keeps it to one copy per user");
        return Outcome::CannotCheck;
    }
    clearAbandonedLock(lockPath_);
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // The running copy holds the lock for hours: only the death of its owner,
    // never its age, makes a lock stale.
    lock_->setStaleLockTime(0);

    const QDeadlineTimer deadline(answerTimeout);
    for (;;) {
        if (lock_->tryLock(0)) {
            listenForLaterStarts();
            return Outcome::Primary;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            errorString_ = QStringLiteral("cannot create the instance lock %1").arg(lockPath_);
            return Outcome::CannotCheck;
        }
        // Another copy holds the lock. Until it listens, keep trying both: it
        // may also have died in between, leaving the lock to us.
        switch (askToRaise(serverName_, deadline)) {
        case AskResult::Answered:
            return Outcome::AlreadyRunning;
        case AskResult::Silent:
            errorString_ = QStringLiteral("the running copy did not answer");
            return Outcome::NoAnswer;
        case AskResult::NotListening:
            break;
        }
        if (deadline.hasExpired()) {
            errorString_ =
                QStringLiteral("the running copy is not listening at %1").arg(serverName_);
            return Outcome::NoAnswer;
        }
        QThread::msleep(static_cast<unsigned long>(kRetryPause.count()));
    }
}

void SingleInstance::listenForLaterStarts() {
    // Holding the lock, whatever is at our socket's name was left by a copy
    // that crashed: clear it away.
    QLocalServer::removeServer(serverName_);
    if (!server_.listen(serverName_)) {
        // This copy still is the only one; later starts just cannot bring it
        // to the front.
        errorString_ =
            QStringLiteral("cannot listen at %1: %2").arg(serverName_, server_.errorString());
    }
}

void SingleInstance::serveConnection(QLocalSocket* connection) {
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    auto* deadline = new QTimer(connection);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, connection, [connection] {
        connection->abort();
        connection->deleteLater();
    });
    deadline->start(kRequestDeadline);
    const auto handleRequest = [this, connection] {
        if (!connection->canReadLine()) {
            if (connection->bytesAvailable() >= kMaxRequestBytes) {
                connection->abort();
            }
            return;
        }
        if (connection->readLine(kMaxRequestBytes) != kRaiseRequest) {
            connection->abort();
            return;
        }
        emit activationRequested();
        connection->write(kRaiseAnswer.data(), kRaiseAnswer.size());
        connection->flush();
        connection->disconnectFromServer();
    };
    connect(connection, &QLocalSocket::readyRead, this, handleRequest);
    handleRequest();
}

void SingleInstance::raiseOnRequest(QWindow& window) const {
    connect(this, &SingleInstance::activationRequested, &window,
            [&window] { bringToFront(window); });
}

std::optional<int> startOrHandOver(SingleInstance& instance) {
    const auto report = [&instance](const char* what) {
        std::fprintf(stderr, "qoru-authenticator: %s: %s\n", what,
                     qPrintable(instance.errorString()));
    };
    switch (instance.start()) {
    case SingleInstance::Outcome::Primary:
        if (!instance.errorString().isEmpty()) {
            report("a later start cannot bring this window forward");
        }
        return std::nullopt;
    case SingleInstance::Outcome::AlreadyRunning:
        std::fputs("qoru-authenticator: already running; its window was brought to the front\n",
                   stdout);
        return EXIT_SUCCESS;
    case SingleInstance::Outcome::NoAnswer:
        report("already running, but not answering");
        return EXIT_FAILURE;
    case SingleInstance::Outcome::CannotCheck:
        // Two copies would each save their own list, one over the other's.
        report("not starting: cannot make sure that no other copy is running");
        return EXIT_FAILURE;
    }
    return std::nullopt;
}

void bringToFront(QWindow& window) {
    window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    window.setVisible(true);
    window.raise();
    giveKeyboardFocus(window);
}
