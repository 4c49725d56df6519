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
#include <optional>

namespace {

using namespace std::chrono_literals;

// The whole conversation: a later start asks, the running copy confirms. The request may
// carry the token the later start was launched with ("raise TOKEN\n"), which lets the
// running copy's window take the focus on Wayland; copies of earlier versions know only the
// bare request, and drop the other.
constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr QByteArrayView kRaiseWithTokenPrefix = "raise ";
constexpr QByteArrayView kRaiseAnswer = "ok\n";
// Longer requests are not ours; the buffer never grows past this.
constexpr qint64 kMaxRequestBytes = 512;
// Room for the token in a request: compositors' tokens are a few dozen characters.
constexpr qsizetype kMaxTokenBytes = kMaxRequestBytes - kRaiseWithTokenPrefix.size() - 1;
// A peer that has not finished its request by then is dropped.
constexpr auto kRequestDeadline = 5s;
// How long one connection attempt may take, and the pause between attempts
// while the running copy has its lock but is not listening yet.
constexpr auto kConnectAttempt = 500ms;
constexpr auto kRetryPause = 20ms;

constexpr auto kProgramName = "qoru-authenticator";

enum class AskResult { Answered, NotListening, Silent, Dropped };

// Whether `token` can travel in a request: printable ASCII without spaces, as compositors
// make them, and short enough.
bool isPassableToken(QByteArrayView token) {
    return !token.empty() && token.size() <= kMaxTokenBytes &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

QByteArray raiseRequest(const QByteArray& activationToken) {
    if (activationToken.isEmpty()) {
        return kRaiseRequest.toByteArray();
    }
    return kRaiseWithTokenPrefix.toByteArray() + activationToken + '\n';
}

// Asks the copy listening at `serverName` to come to the front and waits for
// its confirmation until `deadline`.
AskResult askToRaise(const QString& serverName, const QByteArray& activationToken,
                     const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    socket.connectToServer(serverName);
    const auto connectBudget = std::min<qint64>(deadline.remainingTime(), kConnectAttempt.count());
    if (!socket.waitForConnected(static_cast<int>(std::max<qint64>(connectBudget, 0)))) {
        return AskResult::NotListening;
    }
    letRunningCopyComeForward(socket);
    socket.write(raiseRequest(activationToken));
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < kMaxRequestBytes) {
        if (!socket.waitForReadyRead(
                static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)))) {
            return socket.state() == QLocalSocket::UnconnectedState && answer.isEmpty()
                       ? AskResult::Dropped
                       : AskResult::Silent;
        }
        answer += socket.read(kMaxRequestBytes - answer.size());
    }
    return answer == kRaiseAnswer ? AskResult::Answered : AskResult::Silent;
}

// The token of a request, or nothing when the request is not ours.
std::optional<QString> tokenOfRequest(const QByteArray& request) {
    if (request == kRaiseRequest) {
        return QString();
    }
    if (!request.startsWith(kRaiseWithTokenPrefix) || !request.endsWith('\n')) {
        return std::nullopt;
    }
    const QByteArrayView token = QByteArrayView(request).sliced(
        kRaiseWithTokenPrefix.size(), request.size() - kRaiseWithTokenPrefix.size() - 1);
    if (!isPassableToken(token)) {
        return std::nullopt;
    }
    return QString::fromLatin1(token);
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

    QByteArray token = activationTokenOfThisStart();
    if (!isPassableToken(token)) {
        token.clear();
    }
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
        AskResult asked = askToRaise(serverName_, token, deadline);
        if (asked == AskResult::Dropped && !token.isEmpty()) {
            // A running copy of an earlier version knows only the bare request.
            token.clear();
            asked = askToRaise(serverName_, token, deadline);
        }
        switch (asked) {
        case AskResult::Answered:
            return Outcome::AlreadyRunning;
        case AskResult::Dropped:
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
        const std::optional<QString> token = tokenOfRequest(connection->readLine(kMaxRequestBytes));
        if (!token) {
            connection->abort();
            return;
        }
        emit activationRequested(*token);
        connection->write(kRaiseAnswer.data(), kRaiseAnswer.size());
        connection->flush();
        connection->disconnectFromServer();
    };
    connect(connection, &QLocalSocket::readyRead, this, handleRequest);
    handleRequest();
}

void SingleInstance::raiseOnRequest(QWindow& window) const {
    connect(this, &SingleInstance::activationRequested, &window,
            [&window](const QString& activationToken) { bringToFront(window, activationToken); });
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

void bringToFront(QWindow& window, const QString& activationToken) {
    window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    window.setVisible(true);
    window.raise();
    giveKeyboardFocus(window, activationToken);
}
