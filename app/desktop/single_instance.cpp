#include "app/desktop/single_instance.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX // keeps std::min and std::max usable
#endif
#include <windows.h>
#else
#include "app/desktop/private_directory.h"

#include <unistd.h>
#endif
#if QT_CONFIG(xcb)
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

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

#ifndef Q_OS_WIN
// Only a directory that this user owns and nobody else may write keeps other users from
// placing a socket or lock of their own under our names.
// A refused folder of ours is named on standard error: the user has to look at it.
bool isPrivateDirectory(const QString& path, bool create) {
    const std::string name = QFile::encodeName(path).toStdString();
    if (!create) {
        return !privateDirectoryProblem(name);
    }
    if (const auto problem = makePrivateDirectory(name)) {
        std::fprintf(stderr, "qoru-authenticator: %s\n", problem->c_str());
        return false;
    }
    return true;
}
#endif

#ifdef Q_OS_WIN
// The user's security identifier in its usual text form (S-1-5-21-…), or empty.
QString userSid() {
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) == 0) {
        return {};
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(static_cast<qsizetype>(size), '\0');
    const bool known =
        size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) != 0;
    CloseHandle(token);
    if (!known) {
        return {};
    }
    PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    const SID_IDENTIFIER_AUTHORITY* authority = GetSidIdentifierAuthority(sid);
    quint64 authorityValue = 0;
    for (const BYTE byte : authority->Value) {
        authorityValue = (authorityValue << 8U) | byte;
    }
    QString text = QStringLiteral("S-1-%1").arg(authorityValue);
    const UCHAR count = *GetSidSubAuthorityCount(sid);
    for (UCHAR index = 0; index < count; ++index) {
        text += QLatin1Char('-') + QString::number(*GetSidSubAuthority(sid, index));
    }
    return text;
}

// Windows lets only the process the user just started take the focus. Passes that
// right on to the process at the other end of `socket`'s pipe, the running copy, so
// that its window can come to the front; to nobody when that process is not known.
void letServerComeForward(const QLocalSocket& socket) {
    ULONG serverProcess = 0;
    auto* pipe = reinterpret_cast<HANDLE>(socket.socketDescriptor());
    if (GetNamedPipeServerProcessId(pipe, &serverProcess) != 0) {
        AllowSetForegroundWindow(serverProcess);
    }
}
#endif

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
#ifdef Q_OS_WIN
    letServerComeForward(socket);
#endif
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

#if QT_CONFIG(xcb)
// Qt asks the X server for the focus with the time of the last X event it
// saw, and the server and window managers turn down a request older than the
// user's last focus change, so the window would only blink in the task bar.
// A later start is the user asking for this window: ask as a task bar does on
// the user's behalf, with the current time.
class X11Activation {
public:
    // Whether the program runs on X11.
    static bool available() { return connection() != nullptr; }

    static void activate(QWindow& window) {
        xcb_connection_t* connection = X11Activation::connection();
        if (connection == nullptr) {
            return;
        }
        const X11Activation request(connection);
        const auto target = static_cast<xcb_window_t>(window.winId());
        if (request.windowManagerActivates()) {
            request.askWindowManager(target);
        } else {
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, target, XCB_CURRENT_TIME);
        }
        xcb_flush(connection);
    }

private:
    static xcb_connection_t* connection() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 != nullptr ? x11->connection() : nullptr;
    }

    explicit X11Activation(xcb_connection_t* connection)
        : connection_(connection)
        , root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
        , activeWindow_(atom("_NET_ACTIVE_WINDOW")) {}

    [[nodiscard]] xcb_atom_t atom(std::string_view name) const {
        const auto cookie =
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.data());
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free);
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // Whether a running window manager says it handles _NET_ACTIVE_WINDOW.
    [[nodiscard]] bool windowManagerActivates() const {
        constexpr uint32_t kMaxAtoms = 4096;
        const auto cookie = xcb_get_property(connection_, 0, root_, atom("_NET_SUPPORTED"),
                                             XCB_ATOM_ATOM, 0, kMaxAtoms);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
        if (!reply || reply->format != 32 || activeWindow_ == XCB_ATOM_NONE) {
            return false;
        }
        const auto* supported = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) /
                           sizeof(xcb_atom_t);
        return std::find(supported, supported + count, activeWindow_) != supported + count;
    }

    void askWindowManager(xcb_window_t target) const {
        constexpr uint32_t kSourcePager = 2; // a request made for the user
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = target;
        event.type = activeWindow_;
        event.data.data32[0] = kSourcePager;
        event.data.data32[1] = XCB_CURRENT_TIME;
        event.data.data32[2] = XCB_WINDOW_NONE;
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t activeWindow_;
};
#endif

#if QT_CONFIG(xcb)
// The X server refuses the focus for a window that is not on screen yet: one
// that was hidden or minimised is asked for it once it is shown again.
class ActivateWhenExposed : public QObject {
public:
    explicit ActivateWhenExposed(QWindow& window)
        : QObject(&window)
        , window_(window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Expose && window_.isExposed()) {
            X11Activation::activate(window_);
            deleteLater();
        }
        return false;
    }

private:
    QWindow& window_;
};
#endif

// Gives `window` the keyboard focus.
void activate(QWindow& window) {
#if QT_CONFIG(xcb)
    if (X11Activation::available()) {
        if (window.isExposed()) {
            X11Activation::activate(window);
        } else {
            new ActivateWhenExposed(window);
        }
        return;
    }
#endif
    window.requestActivate();
}

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : SingleInstance(defaultDirectory(), defaultBaseName(), parent) {}

SingleInstance::SingleInstance(const QString& directory, const QString& baseName, QObject* parent)
    : QObject(parent) {
    if (directory.isEmpty()) {
        return;
    }
    const QDir dir(directory);
    lockPath_ = dir.filePath(baseName + QStringLiteral(".lock"));
#ifdef Q_OS_WIN
    // Named pipes live in one machine-wide namespace: the name holds the user's SID
    // (in the base name) and logon session, and the server's access list admits only
    // this user. One lock per user, as the accounts are the user's; but a copy running
    // in another session of the same user, on another desktop, is not asked to show.
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    serverName_ = baseName + QStringLiteral("-session") + QString::number(session);
#else
    // A full path keeps the socket in the private directory instead of /tmp.
    serverName_ = dir.filePath(baseName + QStringLiteral(".socket"));
#endif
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
#ifdef Q_OS_WIN
    // The user's local application-data folder, which only the user may write, under a
    // name that does not follow the program file's: a renamed copy finds the same lock.
    const QString local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString path =
        local.isEmpty() ? QString() : QDir(local).filePath(QString::fromLatin1(kProgramName));
    return !path.isEmpty() && QDir().mkpath(path) ? path : QString();
#else
    // XDG_RUNTIME_DIR, or Qt's stand-in for it in the temporary folder: private to the
    // user and emptied at logout.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && isPrivateDirectory(runtime, false)) {
        return runtime;
    }
    // Without one (another user took the stand-in's name first, or it is too open), a
    // folder of ours in the user's home. Its name does not depend on what the program's
    // file is called, so that every copy of this user finds the same lock.
    const QString home = fallbackDirectory();
    return !home.isEmpty() && isPrivateDirectory(home, true) ? home : QString();
#endif
}

QString SingleInstance::fallbackDirectory() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : QDir(data).filePath(QString::fromLatin1(kProgramName));
}

QString SingleInstance::defaultBaseName() {
#ifdef Q_OS_WIN
    // By the user's SID, not by names from the environment, which anyone can set.
    const QString user = userSid();
#else
    const QString user = QString::number(::geteuid());
#endif
    return QString::fromLatin1(kProgramName) + QLatin1Char('-') + user;
}

SingleInstance::Outcome SingleInstance::start(std::chrono::milliseconds answerTimeout) {
    if (lockPath_.isEmpty()) {
        errorString_ =
            QStringLiteral("no private directory for the lock that keeps it to one copy per user");
        return Outcome::CannotCheck;
    }
#ifdef Q_OS_WIN
    // The running copy keeps its lock file open without letting it be deleted, so a lock
    // file that can be deleted is left over from a copy that did not end normally.
    // QLockFile would take it for a live one when a process of this name now has the ID
    // written in it: Windows reuses IDs after a restart (and Wine after every session),
    // and this very start may have it, so the program could never start again.
    QFile::remove(lockPath_);
#endif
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
    activate(window);
}
