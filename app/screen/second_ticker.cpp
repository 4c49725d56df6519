// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/second_ticker.h"

#include <utility>

// Chains single-shot timers: start() arms the first, and each timeout arms the next from the clock
// before it emits ticked(). That order lets a slot connected to ticked() call stop() and cancel
// the wait already begun.
SecondTicker::SecondTicker(QObject* parent)
    : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        scheduleNext();
        emit ticked();
    });
}

void SecondTicker::start() {
    scheduleNext();
}

void SecondTicker::stop() {
    timer_.stop();
}

void SecondTicker::setClock(Clock clock) {
    clock_ = std::move(clock);
}

std::chrono::milliseconds SecondTicker::delayToNextTick(std::chrono::system_clock::time_point now) {
    using std::chrono::milliseconds;
    constexpr milliseconds kSecond{1000};
    const auto sinceEpoch = std::chrono::duration_cast<milliseconds>(now.time_since_epoch());
    // Floor modulo: times before the epoch count within their second the same way.
    const milliseconds intoSecond = ((sinceEpoch % kSecond) + kSecond) % kSecond;
    // At 300 ms into a second the wait is 1000 - 300 + 10 = 710 ms; exactly on a second it is 1010
    // ms.
    return kSecond - intoSecond + kSlack;
}

void SecondTicker::scheduleNext() {
    timer_.start(delayToNextTick(clock_()));
}
