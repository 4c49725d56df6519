// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/process_integration/linux/quit_on_signals.h"

#include <QCoreApplication>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, for the handler: it may use nothing but async-signal-safe calls.
std::atomic<int> signalPipeWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void writeSignalToPipe(int signalNumber) {
    const int savedErrno = errno;
    const int fd = signalPipeWriteEnd.load();
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a request to quit: nothing is lost by dropping this.
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

bool setHandler(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    return ::sigaction(signalNumber, &action, nullptr) == 0;
}

void restoreDefaults() {
    for (const int signalNumber : kQuitSignals) {
        setHandler(signalNumber, SIG_DFL, 0);
    }
}

} // namespace

QuitOnSignals::QuitOnSignals(QObject* parent)
    : QObject(parent) {
    if (::pipe2(pipe_.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        problem_ = withErrno("signals end the program at once");
        pipe_ = {-1, -1};
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitOnSignals::readSignals);
    signalPipeWriteEnd.store(pipe_[1]);
    // SA_RESETHAND: the first signal is ours, a second one of the same kind is the default.
    for (const int signalNumber : kQuitSignals) {
        setHandler(signalNumber, writeSignalToPipe, static_cast<int>(SA_RESTART | SA_RESETHAND));
    }
}

QuitOnSignals::~QuitOnSignals() {
    restoreDefaults();
    signalPipeWriteEnd.store(-1);
    notifier_.reset();
    for (const int fd : pipe_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void QuitOnSignals::readSignals() {
    unsigned char byte = 0;
    int last = 0;
    while (::read(pipe_[0], &byte, 1) == 1) {
        last = byte;
    }
    if (last != 0) {
        emit quitRequested(last);
        // exit(), not quit(): quit() first asks the windows to close, and the window refuses
        // while accounts are not stored yet; a logout does not wait for the user's answer.
        // The storage still writes what waits on the way out.
        QCoreApplication::exit(0);
    }
}
