// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "app/system/problem.h"

#include <QObject>
#include <memory>

// Three dealings of the program's process with the operating system outside its window,
// made the same way on every platform; each does what its platform needs, and nothing where
// it needs nothing. Their sides are linux/process_integration_linux.cpp and
// windows/process_integration_windows.cpp.

// Lets every thread of the program allocate from one heap. glibc gives each thread that
// allocates an arena of its own, whose free room no other thread reuses: Qt's QML loader,
// the storage's worker, D-Bus and GLib each kept one, 0.1-0.2 MiB in all beside the window's
// memory, for threads that are idle nearly all the time. Windows' process heap is already
// one for all threads, and nothing changes there. Call first thing in main(), before any
// thread starts: a thread keeps the arena it was given.
void useOneHeapForAllThreads();

// Makes the program's messages (Qt's logging) reach the user. Windows gives a GUI program
// no console: there they go to the console it was started from, to its standard error
// where that was redirected, or else, through Qt's own handler, to the debugger output
// (windows/windows_messages.h). On Linux standard error already leads to a terminal or the
// desktop session's log, and nothing changes. Call in main() before anything is logged and
// before the application object exists.
void routeMessages();

// While it lives, the operating system's requests to stop the program end it through its
// normal exit path: QCoreApplication::exit(0) (never asking the window, which would keep
// itself open over accounts not stored yet), exec() returns and main() unwinds, so that
// saves still waiting are written within the storage's exit wait. On Linux those requests are
// SIGTERM (logout, shutdown, kill), SIGINT (Ctrl+C) and SIGHUP (the terminal went away):
// see linux/quit_on_signals.h. On Windows it takes nothing over: the end of a session
// reaches a GUI program as window messages, which Qt answers itself. One at a time, made
// after the application object.
class QuitOnStopRequests {
public:
    QuitOnStopRequests();
    ~QuitOnStopRequests() = default;
    QuitOnStopRequests(const QuitOnStopRequests&) = delete;
    QuitOnStopRequests& operator=(const QuitOnStopRequests&) = delete;
    QuitOnStopRequests(QuitOnStopRequests&&) = delete;
    QuitOnStopRequests& operator=(QuitOnStopRequests&&) = delete;

    // Why the requests still end the program at once, or nothing.
    [[nodiscard]] const Problem& problem() const { return problem_; }

private:
    // What listens for the requests; none where the platform needs nothing taken over.
    std::unique_ptr<QObject> listener_;
    Problem problem_;
};
