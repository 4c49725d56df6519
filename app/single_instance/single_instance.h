// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "app/system/problem.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>

class QLocalSocket;
class QWindow;

// Keeps one running copy of the program per user. Two copies would each save
// their own list of accounts, and the one saving last would drop what was
// added in the other.
//
// The first start holds a lock file for as long as it runs and listens on a local socket
// (a named pipe on Windows) for later starts. The lock lives in a folder only this user can
// write, whose place depends on the user alone: a folder of the program's own in the user's
// home (in the local application data on Windows), never the runtime directory, which a
// start under su, over ssh or from cron may lack or see elsewhere. So no other user can claim
// the names first, and every start of this user, in any session, finds the same lock. Where
// the socket lives is single_instance_platform.h's to say. A later start finds the lock
// taken, asks the running copy to come to the front and ends; when it cannot reach the
// running copy it says so and ends with a failure, never running beside it. The lock, not the
// socket, decides who runs: a socket left behind by a crashed copy is simply replaced, and two
// copies starting at the same moment cannot both win.
//
// The running copy keeps listening for as long as it runs: should Qt close its server (it
// does when accepting a connection fails, say for want of file descriptors), it listens again
// on the same name. It serves a few connections at a time; a connection beyond those is told
// that it is busy and closed at once, and a peer that sends no request in time is dropped.
//
// The request a later start sends (handover_request.h) carries the activation token it was
// launched with, where it has one (single_instance_platform.h), so that a compositor that
// hands the focus only to a token holder lets the running copy's window take it.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        // This process is the one running copy: go on starting.
        Primary,
        // The running copy was asked to come to the front: end this one.
        AlreadyRunning,
        // Another copy holds the lock but could not be reached, or did not answer: end this one.
        NoAnswer,
        // No private place for the lock was found: end this one, as another copy may run.
        CannotCheck,
    };

    // The per-user place and names the program uses.
    explicit SingleInstance(QObject* parent = nullptr);
    // Names a lock file `baseName`.lock in `directory`, and listens where
    // single_instance_platform.h says for that lock.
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

    // Where this copy listens once it is the running copy, or where it last asked the
    // running copy; empty before start().
    [[nodiscard]] QString serverName() const { return serverName_; }
    // Why start() could not check or ask, or, with Primary, why later starts cannot reach
    // this copy; nothing when all went well.
    [[nodiscard]] const Problem& problem() const { return problem_; }

    // This user's private directory for the lock, or empty with `problem` saying why:
    // ~/.local/share/qoru-authenticator on Linux, created if missing (mode 0700) and refused
    // if it is not private (a symlink, another user's, writable by others); the local
    // application-data folder's qoru-authenticator on Windows, created if missing.
    static QString defaultDirectory(Problem& problem);
    // The file names for this user, without extension.
    static QString defaultBaseName();

signals:
    // A later start asked this copy to show its window, passing on the token it was
    // launched with for the window to take the focus (empty when it had none).
    void activationRequested(const QString& activationToken);

private:
    void listenForLaterStarts();
    void listenAgainIfClosed();
    void serveConnection(QLocalSocket* connection);

    QString directory_;
    QString baseName_;
    QString lockPath_;
    QString serverName_;
    Problem problem_;
    std::unique_ptr<QLockFile> lock_;
    int openConnections_ = 0;
    QTimer listenWatch_;
    QLocalServer server_;
};

// Restores `window` from the task bar if minimised (keeping it maximised if it
// was), shows it above the others and gives it the keyboard focus, with the activation
// token a later start passed on (window_activation.h), if any.
void bringToFront(QWindow& window, const QString& activationToken = {});
