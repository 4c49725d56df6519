// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "app/system/problem.h"

#include <QObject>
#include <QSocketNotifier>
#include <array>
#include <memory>

// Ends the program through its normal exit path when a signal asks it to stop: SIGTERM
// (logout, shutdown, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (its terminal went
// away). Left to their default action those signals end the process on the spot, and
// whatever objects still had to do at destruction, such as writing saves that are still
// waiting, is lost.
//
// The signal handler only writes the signal's number into a pipe. The event loop reads
// it, emits quitRequested() and calls QCoreApplication::exit(0), so exec() returns 0 and
// main() unwinds as it does when the window is closed. A signal that comes before the
// event loop runs is acted on as soon as it does. The same signal sent a second time ends
// the process at once, for a program that hangs on its way out.
//
// Takes the signals over from construction to destruction; one instance at a time, made
// after the application object. The Linux side of QuitOnStopRequests
// (app/process_integration/process_integration.h).
class QuitOnSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitOnSignals(QObject* parent = nullptr);
    ~QuitOnSignals() override;
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;
    QuitOnSignals(QuitOnSignals&&) = delete;
    QuitOnSignals& operator=(QuitOnSignals&&) = delete;

    // Why the handlers are not in place (the signals then end the program at once), or
    // nothing when they are.
    [[nodiscard]] const Problem& problem() const { return problem_; }

signals:
    // `signalNumber` asked the program to stop; exit(0) follows.
    void quitRequested(int signalNumber);

private:
    void readSignals();

    std::array<int, 2> pipe_{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    Problem problem_;
};
