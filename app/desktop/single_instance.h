#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class QLocalSocket;
class QWindow;

// Keeps one running copy of the program per user. Two copies would each save
// their own list of accounts, and the one saving last would drop what was
// added in the other.
//
// The first start holds a lock file for as long as it runs and listens on a
// local socket beside it; both live in a directory that only this user can
// write, so no other user can claim the names first: the user's runtime directory,
// or else a folder of the program's own in the user's home. A later start finds the
// lock taken, asks the running copy to come to the front and ends. The lock,
// not the socket, decides who runs: a socket left behind by a crashed copy is
// simply replaced, and two copies starting at the same moment cannot both win.
//
// The request a later start sends carries the activation token it was launched with,
// where it has one (single_instance_platform.h), so that a compositor that hands the focus
// only to a token holder lets the running copy's window take it. A running copy of an
// earlier version drops such a request; it is then asked again without the token.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        // This process is the one running copy: go on starting.
        Primary,
        // The running copy was asked to come to the front: end this one.
        AlreadyRunning,
        // Another copy holds the lock but did not answer: end this one.
        NoAnswer,
        // No private place for the lock was found: end this one, as another copy may run.
        CannotCheck,
    };

    // The per-user place and names the program uses.
    explicit SingleInstance(QObject* parent = nullptr);
    // Names a lock file and socket `baseName`.lock / `baseName`.socket in `directory`.
    SingleInstance(const QString& directory, const QString& baseName, QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    SingleInstance(SingleInstance&&) = delete;
    SingleInstance& operator=(SingleInstance&&) = delete;

    // Becomes the running copy, or hands over to the one already running.
    // Blocks for at most `answerTimeout` while a running copy is asked: one
    // that is still starting answers only once its first frame is drawn,
    // which on a slow machine with software rendering takes seconds.
    Outcome start(std::chrono::milliseconds answerTimeout = std::chrono::seconds(20));

    // Brings `window` to the front whenever a later start asks for it.
    void raiseOnRequest(QWindow& window) const;

    // Where the running copy listens; empty when no private place exists.
    [[nodiscard]] QString serverName() const { return serverName_; }
    // Why start() could not check or ask, for the message on standard error.
    [[nodiscard]] QString errorString() const { return errorString_; }

    // This user's private directory for the lock and the socket, or empty: the runtime
    // directory if it is private to this user, else fallbackDirectory(), created if
    // missing (mode 0700) and refused if it is not private (a symlink, another user's,
    // writable by others). On Windows, fallbackDirectory(), created if missing.
    static QString defaultDirectory();
    // The folder in the user's home used when the runtime directory is not private.
    static QString fallbackDirectory();
    // The file names for this user, without extension.
    static QString defaultBaseName();

signals:
    // A later start asked this copy to show its window, passing on the token it was
    // launched with for the window to take the focus (empty when it had none).
    void activationRequested(const QString& activationToken);

private:
    void listenForLaterStarts();
    void serveConnection(QLocalSocket* connection);
    bool askRunningInstance(std::chrono::milliseconds answerTimeout);

    QString lockPath_;
    QString serverName_;
    QString errorString_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

// The start-up check as the program's main() runs it: starts `instance`,
// says on standard error what went wrong, if anything, and on standard output
// when the running copy's window was brought forward, and returns the exit status
// this process ends with, or nothing when it goes on as the running copy. Without
// a private place for the lock this process ends with a failure: it never runs
// unguarded.
std::optional<int> startOrHandOver(SingleInstance& instance);

// Restores `window` from the task bar if minimised (keeping it maximised if it
// was), shows it above the others and gives it the keyboard focus, with the activation
// token a later start passed on (window_activation.h), if any.
void bringToFront(QWindow& window, const QString& activationToken = {});
